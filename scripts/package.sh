#!/usr/bin/env bash
# Builds the Debian package as a distribution does (debian/, dpkg-buildpackage) from a copy of the tree:
# build/package/zo-keys_<version>_<arch>.deb, the same bytes for the same commit in any folder.
# Install it with: apt-get install ./build/package/zo-keys_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build_deb.sh "${1:-build/package}"
