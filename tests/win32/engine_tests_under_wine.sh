#!/usr/bin/env bash
# engine_tests_under_wine.sh: the platform-neutral tests, built for Windows (zo_tests.exe), run under Wine
# on a desktop of their own (see wine_session.sh for ZO_WIN_BIN, ZO_PREFIX, ZO_WORK).
# Left out: checks of POSIX file modes (0600) and of paths spelt with "/", which Windows spells with "\".
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_session.sh
source "$here/wine_session.sh"
start_desktop us
excluded="ScenarioShellMacro.RecordSaveLoadAndPlayRoundTrip:ScenarioShellMacro.RecordingStillRunningAtTheEndIsStoppedAndClosed"
excluded+=":WindowFileDialog.OpenTakesRelativeNamesInItsFolderAndRetriesAfterARefusal"
cd "$ZO_WIN_BIN" || exit 1
timeout 240 "$WINE64" ./zo_tests.exe --gtest_brief=1 "--gtest_filter=-$excluded" >"$ZO_WORK/zo_tests.log" 2>&1
status=$?
tr -d '\r' <"$ZO_WORK/zo_tests.log" | tail -40
exit "$status"
