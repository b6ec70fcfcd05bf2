#!/usr/bin/env bash
# scenario_files_under_wine.sh RUNNER SCENARIOS: every scenario file (*.zo) through the scenario runner,
# with zo_sim.exe of the Windows build under Wine in place of zo_sim (see wine_session.sh for ZO_WIN_BIN,
# ZO_PREFIX, ZO_WORK). Left out, as listed in posix_only_scenarios.txt: the scenarios that check a POSIX
# file mode (0600) or a path spelt the POSIX way inside a file the program wrote or a file dialog's
# answer, which Windows spells with its drive and "\".
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_session.sh
source "$here/wine_session.sh"
runner=${1:?usage: scenario_files_under_wine.sh RUNNER SCENARIOS} scenarios=${2:?}
start_desktop us
export ZO_WIN_BIN
mkdir -p "$ZO_WORK/runs"
# The runner makes its folders under its TMPDIR; Wine's programs keep the session's (zo_sim_under_wine.sh).
run_scenario() { TMPDIR="$ZO_WORK/runs" "$runner" "$here/zo_sim_under_wine.sh" "$1"; }
left_out=0
while IFS= read -r -d '' file; do
    name=${file#"$scenarios"/}
    if grep -qxF "${name%.zo}" "$here/posix_only_scenarios.txt"; then
        left_out=$((left_out + 1))
        continue
    fi
    check "$name" run_scenario "$file"
done < <(find "$scenarios" -name '*.zo' -print0 | sort -z)
echo "$left_out left out (POSIX file modes and path spellings)"
finish
