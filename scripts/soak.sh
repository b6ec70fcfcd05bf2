#!/usr/bin/env bash
# The soak on demand: a million random user actions (or the count given) through zo_sim's scenario runner
# in one session, in the plain build. Prints the time and the resident memory after the warm-up and at
# the end; fails on a script error, an abnormal end, a key left down or an INI file not whole.
#   scripts/soak.sh [ACTIONS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zo_soak
exec build/release/bin/zo_soak --actions "${1:-1000000}" --seed "${2:-12}"
