#!/usr/bin/env bash
# build_deb.sh OUT: builds the Debian package from a copy of this tree in OUT/src, as a distribution
# builds it (dpkg-buildpackage -us -uc -b, debian/), leaving OUT/zo-keys_<version>_<arch>.deb and its
# debug symbols beside it. SOURCE_DATE_EPOCH is the last commit's time (else the changelog's), and
# dpkg-buildflags map the build folder away: two builds of one tree give the same bytes, in any folders.
set -euo pipefail
out=${1:?usage: build_deb.sh OUT}
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/src" "$out"/zo-keys*_*.deb "$out"/zo-keys_*.buildinfo "$out"/zo-keys_*.changes
mkdir "$out/src"
# The files of the tree, committed or not, without what git ignores (the build folders).
if git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
     xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
     tar --null --files-from=- -cf -) | tar -xf - -C "$out/src"
  : "${SOURCE_DATE_EPOCH:=$(git -C "$source" log -1 --format=%ct)}"
  export SOURCE_DATE_EPOCH
else
  (cd "$source" && tar --exclude=./build --exclude='./obj-*' -cf - .) | tar -xf - -C "$out/src"
fi
# The files of a checkout carry its times; ZO_DEB_SOURCE_TIME (a date for touch) stands for another
# checkout's, so that a test can show that they do not reach the package.
if [ -n "${ZO_DEB_SOURCE_TIME:-}" ]; then
  find "$out/src" -exec touch --no-dereference --date="$ZO_DEB_SOURCE_TIME" {} +
fi
jobs=$(nproc)
((jobs > 6)) && jobs=6
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$jobs}"
cd "$out/src"
if ! dpkg-buildpackage -us -uc -b > "$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log" >&2
  echo "build_deb.sh: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
fi
ls "$out"/zo-keys_*.deb
