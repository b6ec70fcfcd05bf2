#!/bin/sh
# with_xvfb.sh COMMAND [ARGS...]: runs the command on an X server of its own. The server picks a free
# display itself (-displayfd), so parallel runs never collide; it is ended by its pid when the command ends.
command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed (package xvfb)"; exit 77; }
work=$(mktemp -d) || exit 1
mkdir -m 700 "$work/runtime"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 -dpi 96 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null' INT TERM HUP
tries=0
until [ -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"
    kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"; exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(head -n 1 "$work/display")" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$work"
exit "$status"
