#!/bin/sh
# no_access_box.sh ZO_KEYS BIN_DIR: zo_keys in a Wayland session whose user may not read the keyboards nor
# open /dev/uinput, on the X display in DISPLAY (with_xvfb.sh gives one; it stands for Xwayland). The box
# is read as a screen reader reads it (the accessibility tree) and worked with xdotool as a user does:
# its text says what is missing and how to grant it; Close ends the program with status 2; a second start
# whose user clicks "Run on Xwayland" comes up on X11.
for tool in xdotool dbus-run-session setpriv; do
  command -v $tool >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "SKIP: no pyatspi (package python3-pyatspi)"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
# Root may open every device: the test runs as nobody then, who may not.
if [ "$(id -u)" = 0 ]; then
  runtime=$(mktemp -d) && chown nobody:nogroup "$runtime" && chmod 700 "$runtime" || exit 1
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp XDG_RUNTIME_DIR="$runtime" \
    ZO_BOX_RUNTIME="$runtime" sh "$here/no_access_box.sh" "$@"
fi
if [ -w /dev/uinput ]; then echo "SKIP: this user may open /dev/uinput: the box does not come"; exit 77; fi
# A session bus of the test's own: the accessibility bus is started from it, and both end with it.
if [ -z "${ZO_BOX_BUS:-}" ]; then
  ZO_BOX_BUS=1 exec dbus-run-session -- sh "$here/no_access_box.sh" "$@" 2>&1
fi
prog=$(mktemp -d) || exit 1
cp -r "$2/DEF" "$2/MACRO" "$prog/" && cp "$1" "$2/zo-keys-input" "$2/libzo_hook.so" "$prog/" || exit 1
mkdir -m 700 "$prog/runtime"
# The accessibility bus up before the program, which then offers its tree on it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
  { echo "SKIP: the accessibility bus does not start"; rm -rf "$prog"; exit 77; }
pid=""
start() {
  (cd "$prog" && exec env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$prog/runtime" \
    HOME="$prog" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./zo_keys >"$prog/log" 2>&1) &
  pid=$!
}
fail() {
  echo "FAIL: $1"
  echo "--- zo_keys:"; cat "$prog/log"
  [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid"
  rm -rf "$prog" ${ZO_BOX_RUNTIME:+"$ZO_BOX_RUNTIME"}
  exit 1
}
# Waits (at most 10 s) for the program's end; its status in $status.
ended() {
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do tries=$((tries + 1)); sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && return 1
  wait "$pid"
  status=$?
}
click() {
  at=$(grep "^button	$1	" "$prog/box") || fail "the box has no button $1"
  xdotool mousemove "$(echo "$at" | cut -f3)" "$(echo "$at" | cut -f4)" click 1
}

start
/usr/bin/python3 "$here/box_reader.py" zo_keys "ZO Keys" >"$prog/box" || fail "no box came: $(cat "$prog/box")"
echo "--- the box says:"; cat "$prog/box"
while IFS= read -r line; do
  grep -qxF -- "$line" "$prog/box" || fail "the box does not say: $line"
done <<LINES
ZO Keys cannot watch the keyboard in this Wayland session:
- /dev/uinput is missing (the kernel's uinput module is not loaded: sudo modprobe uinput)
To grant it: add yourself to the group input (sudo usermod -aG input $(id -un)), install the rule /usr/lib/udev/rules.d/70-zo-keys.rules (it gives the group input /dev/uinput; the package ships it) and log in again.
ZO Keys can run on Xwayland instead (zo_keys --backend x11): there it sees only the keys typed into X11 programs.
LINES
grep -q "^- .*/dev/input" "$prog/box" || fail "the box does not say that the keyboards cannot be read"
grep -q "^zo_keys: ZO Keys cannot watch the keyboard in this Wayland session:" "$prog/log" ||
  fail "standard error does not say what is missing"
click Close
ended || fail "Close did not end the program"
[ "$status" = 2 ] || fail "the exit status after the box is $status, not 2"

# The offer taken: zo_keys starts again on the X display, as an X11 program, and keeps running.
start
/usr/bin/python3 "$here/box_reader.py" zo_keys "ZO Keys" >"$prog/box" || fail "no box came the second time"
click "Run on Xwayland"
# The box went with the old program image: the window of that pid now is the frame, on X11.
tries=0
until grep -q "^zo_keys: on Xwayland only the keys typed into X11 programs are seen" "$prog/log" &&
  [ -n "$(xdotool search --onlyvisible --pid "$pid" --name '^ZO Keys$' 2>/dev/null)" ]; do
  tries=$((tries + 1))
  [ "$tries" -lt 150 ] || fail "Run on Xwayland did not bring ZO Keys up on X11"
  sleep 0.1
done
[ "$(grep -c "cannot watch the keyboard" "$prog/log")" = 1 ] || fail "the start on X11 looked for the keyboards again"
kill -0 "$pid" 2>/dev/null || fail "ZO Keys ended on X11"
kill -TERM "$pid"
wait "$pid"
echo "--- zo_keys:"; cat "$prog/log"
rm -rf "$prog" ${ZO_BOX_RUNTIME:+"$ZO_BOX_RUNTIME"}
echo PASS
