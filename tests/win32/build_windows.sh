#!/usr/bin/env bash
# build_windows.sh SOURCE: configures and builds the "windows" preset (ZO_KEYS.EXE, ZO_HOOK.DLL and the
# test programs) with mingw-w64. Exit 77 when mingw-w64 is not installed.
set -euo pipefail
cd "${1:?usage: build_windows.sh SOURCE}"
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
    { echo "SKIP: mingw-w64 (g++-mingw-w64-x86-64) is not installed; scripts/setup.sh installs it"; exit 77; }
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${ZO_WINDOWS_JOBS:-6}"
