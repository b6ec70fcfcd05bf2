#!/bin/sh
# Every C++ source of the tree follows the committed .clang-format.
set -eu
root=$1
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/setup.sh installs it)"; exit 1; }
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# The layer check's fixture is a file the check must refuse, not source of the program.
files=$(echo "$files" | grep -v 'layers_fixture/')
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
echo "$(echo "$files" | wc -l) files follow .clang-format"
