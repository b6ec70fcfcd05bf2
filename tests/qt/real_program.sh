#!/bin/sh
# real_program.sh ZO_KEYS BIN_DIR OUT: the real zo_keys on the X display in DISPLAY (with_xvfb.sh gives
# one), worked from the keyboard with xdotool as a user would: Alt+Z P opens Preferences, Escape closes
# it, the frame has the keyboard again, Alt+Z S opens View, Enter closes it. Writes OUT/real_*.png.
command -v xdotool >/dev/null 2>&1 || { echo "SKIP: xdotool is not installed (package xdotool)"; exit 77; }
prog=$(mktemp -d) || exit 1
cp -r "$2/DEF" "$2/MACRO" "$prog/" && cp "$1" "$2/libzo_hook.so" "$prog/" || exit 1
mkdir -p "$3"
"$prog/zo_keys" >"$prog/log" 2>&1 &
pid=$!

finish() {
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  rm -rf "$prog"
  return "$status"
}
fail() {
  echo "FAIL: $1"
  cat "$prog/log"
  finish
  exit 1
}
# Waits (at most 5 s) until a window with this name is there (present) or gone (absent).
wait_for() {
  tries=0
  while [ "$tries" -lt 50 ]; do
    if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
      [ "$2" = present ] && return 0
    else
      [ "$2" = absent ] && return 0
    fi
    tries=$((tries + 1))
    sleep 0.1
  done
  return 1
}
# Alt+Z opens the ZO menu, the letter picks its item; the menu may need a moment to open, so the user
# tries again (Escape closes a menu left open) when the dialog does not come.
choose() {
  for attempt in 1 2 3; do
    xdotool key alt+z
    sleep 0.3
    xdotool key "$1"
    wait_for "$2" present && return 0
    xdotool key Escape
  done
  return 1
}

wait_for '^ZO Keys$' present || fail "the frame did not appear"
xdotool windowfocus --sync "$(xdotool search --onlyvisible --name '^ZO Keys$' | head -n 1)"
choose p '^Preferences$' || fail "Alt+Z P did not open Preferences"
import -window root "$3/real_preferences.png"
xdotool key Escape
wait_for '^Preferences$' absent || fail "Escape did not close Preferences"
choose s '^View$' || fail "the frame did not get the keyboard back: Alt+Z S did not open View"
import -window root "$3/real_view.png"
xdotool key Return
wait_for '^View$' absent || fail "Enter did not close View"
if finish; then
  echo "PASSED"
  exit 0
fi
echo "FAIL: zo_keys did not end with status 0 on SIGTERM"
exit 1
