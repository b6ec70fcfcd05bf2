#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build, then the sanitized one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for preset in release debug; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
bash scripts/fuzz.sh all 20
