#!/usr/bin/env bash
# Builds the Debian package of the release build: build/release/package/zo-keys_<version>_<arch>.deb.
# Install it with: apt-get install ./build/release/package/zo-keys_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
cd build/release
cpack -G DEB
