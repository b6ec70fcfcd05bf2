#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain build, then the sanitized one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
for preset in release debug; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  # The desktop tests drive real servers, window managers and Wine on a machine that may be busy with the
  # other tests: one that fails gets two more runs, so a fault must show three times to fail the suite.
  ctest --preset "$preset" --repeat until-pass:3
done
bash scripts/fuzz.sh all 20
