#!/usr/bin/env bash
# Sets up, builds and starts ZO Keys. Without a display it runs in this terminal, on the simulated desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/zo_keys "$@"
