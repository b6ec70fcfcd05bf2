#!/usr/bin/env bash
# engine_tests_under_wine.sh: the platform-neutral gtest cases, built for Windows (zo_unit_tests.exe,
# zo_scenario_tests.exe), run under Wine on a desktop of their own (see wine_session.sh for ZO_WIN_BIN,
# ZO_PREFIX, ZO_WORK). Left out: a check of a path spelt with "/", which Windows spells with "\".
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_session.sh
source "$here/wine_session.sh"
start_desktop us
excluded="WindowFileDialog.OpenTakesRelativeNamesInItsFolderAndRetriesAfterARefusal"
cd "$ZO_WIN_BIN" || exit 1
status=0
for kind in unit scenario; do
    timeout 240 "$WINE64" "./zo_${kind}_tests.exe" --gtest_brief=1 "--gtest_filter=-$excluded" \
        >"$ZO_WORK/zo_${kind}_tests.log" 2>&1 || status=1
    echo "== zo_${kind}_tests.exe"
    tr -d '\r' <"$ZO_WORK/zo_${kind}_tests.log" | tail -20
done
exit "$status"
