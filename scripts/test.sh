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
  if [ "$preset" = debug ] && [ "$(nproc)" -lt 4 ]; then
    # The guests' CPU is emulated: on a machine of fewer than four cores each takes minutes, and all of them
    # twice would not end in the time given. The plain pass ran them; the unit tests of their code run here.
    echo "test.sh: $(nproc) cores: the QEMU guest tests (label evdev) run in the release pass only"
    ctest --preset "$preset" --repeat until-pass:3 -LE evdev
  else
    ctest --preset "$preset" --repeat until-pass:3
  fi
done
bash scripts/fuzz.sh all 20
