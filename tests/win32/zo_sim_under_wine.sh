#!/usr/bin/env bash
# zo_sim_under_wine.sh [OPTIONS] FOLDER: zo_sim.exe of the Windows build under Wine, in place of zo_sim, for
# the scenario file runner. The folder (a Linux path) is given to the program as Wine's drive Z:, and the
# paths in its report are given back as Linux paths, so that the report reads as zo_sim's does.
# Needs ZO_WIN_BIN and the WINE* environment of wine_session.sh, and ZO_WINE_TMPDIR: the TMPDIR of the
# Wine server (empty: none), under which Wine's programs find it.
args=("$@")
last=$((${#args[@]} - 1))
folder=${args[last]}
args[last]="Z:$folder"
if [ -n "${ZO_WINE_TMPDIR-}" ]; then export TMPDIR="$ZO_WINE_TMPDIR"; else unset TMPDIR; fi
# Debian's Wine keeps the server's folder under TMPDIR and its name in the prefix. A program that finds no
# server there starts one of its own beside the test's, which ends as soon as its last program does: a
# program that meets it ending loses its server, or is ended with it (status 1, nothing printed).
server=${TMPDIR:-/tmp}/$(cat "$WINEPREFIX/wineserver" 2>/dev/null)
if ! compgen -G "$server/server-*/socket" >/dev/null; then
    echo "zo_sim_under_wine.sh: no Wine server of $WINEPREFIX under ${TMPDIR:-/tmp}" >&2
    exit 125
fi
"/usr/lib/wine/wine64" "$ZO_WIN_BIN/zo_sim.exe" "${args[@]}" | tr -d '\r' | sed "s|Z:$folder|$folder|g"
exit "${PIPESTATUS[0]}"
