#!/usr/bin/env bash
# builds_same_bytes.sh FIRST SECOND: builds the package again in the folder SECOND, from a copy whose
# files are as old as a checkout kept for years, and finds every .deb of the build in FIRST byte for byte
# the same there.
set -euo pipefail
first=$1 second=$2
ZO_DEB_SOURCE_TIME=2001-02-03T04:05:06Z bash "$(dirname "$0")/../../scripts/build_deb.sh" "$second" > /dev/null
shopt -s nullglob
debs=("$first"/*.deb)
((${#debs[@]})) || { echo "no .deb in $first"; exit 1; }
for deb in "${debs[@]}"; do
  name=${deb##*/}
  if ! cmp "$deb" "$second/$name"; then
    echo "$name differs between $first and $second"
    exit 1
  fi
  echo "$name: the same bytes"
done
