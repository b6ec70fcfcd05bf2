#!/usr/bin/env bash
# Sets up, builds and starts ZO Keys. Without a display it runs in this terminal, on the simulated desktop.
# Only the program is built here (the tests and benchmarks are built by scripts/test.sh), and the sample
# files are laid down only where the program folder has none: what you changed in DEF/ and MACRO/ stays.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zo_keys zo_data
exec build/release/bin/zo_keys "$@"
