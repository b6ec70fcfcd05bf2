#!/usr/bin/env bash
# zo_sim_under_wine.sh [OPTIONS] FOLDER: zo_sim.exe of the Windows build under Wine, in place of zo_sim, for
# the scenario file runner. The folder (a Linux path) is given to the program as Wine's drive Z:, and the
# paths in its report are given back as Linux paths, so that the report reads as zo_sim's does.
# Needs ZO_WIN_BIN and the WINE* environment of wine_session.sh.
args=("$@")
last=$((${#args[@]} - 1))
folder=${args[last]}
args[last]="Z:$folder"
script=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$script" "$errors"' EXIT
cat >"$script"
run() {
    "/usr/lib/wine/wine64" "$ZO_WIN_BIN/zo_sim.exe" "${args[@]}" <"$script" 2>"$errors" | tr -d '\r' |
        sed "s|Z:$folder|$folder|g"
    return "${PIPESTATUS[0]}"
}
output=$(run)
status=$?
# A Wine client that lost its server under load ran nothing of ours: that run is made again, once.
if grep -q 'wine client error' "$errors"; then
    output=$(run)
    status=$?
fi
cat "$errors" >&2
[ -z "$output" ] || printf '%s\n' "$output"
exit "$status"
