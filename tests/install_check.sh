#!/bin/sh
# Installs the build into a fresh folder and runs the installed zo_sim there: the installed folder must be
# a working program folder (programs, filter library, DEF and MACRO samples).
set -eu
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
cmake --install "$build" --prefix "$dest" >/dev/null
for f in zo_keys zo_sim libzo_hook.so DEF/cpp.kdf MACRO/sample.KMA; do
  [ -e "$dest/$f" ] || { echo "missing from the installed folder: $f"; exit 1; }
done
out=$(printf 'type inc \nprint\n' | (cd / && "$dest/zo_sim" "$dest"))
echo "$out" | grep -q '"editor":"#include <>"' || { echo "the installed zo_sim did not expand inc: $out"; exit 1; }
echo "installed folder works"
