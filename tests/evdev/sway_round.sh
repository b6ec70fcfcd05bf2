#!/bin/sh
# Inside the test guest: sway (headless output, libinput reading the real input devices, seatd, udevd)
# with foot running cat into a file, zo_keys on Wayland reading the keyboards below it; a hand types.
#   sway_round.sh TYPIST FOLDER SCRIPT EXPECTED [KEYS]
# Exit 0 when the file foot's cat wrote holds EXPECTED. KEYS: what the keyboards' event nodes show, when
# that differs (characters the compositor typed come through no keyboard); EXPECTED when not given.
set -u
typist=$1 folder=$2 script=$3 expected=$4 keys=${5:-$4}
# What cat writes has the line end; the shell's comparison drops it.
expected_text=$(printf '%s' "$expected")
export XDG_RUNTIME_DIR=/tmp/rt HOME=/tmp/home LIBSEAT_BACKEND=seatd
mkdir -p $XDG_RUNTIME_DIR $HOME && chown nobody:nogroup $XDG_RUNTIME_DIR $HOME && chmod 700 $XDG_RUNTIME_DIR
/lib/systemd/systemd-udevd --daemon
udevadm trigger --action=add --subsystem-match=input && udevadm settle -t 10
seatd -u nobody -g nogroup >/tmp/seatd.log 2>&1 &
printf 'output HEADLESS-1 resolution 1024x768\n' >$HOME/sway.conf
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
WLR_BACKENDS=headless,libinput WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
  as_nobody sway -c $HOME/sway.conf >/tmp/sway.log 2>&1 &
i=0
while [ ! -S $XDG_RUNTIME_DIR/wayland-1 ] && [ $i -lt 900 ]; do sleep 0.1; i=$((i + 1)); done
[ -S $XDG_RUNTIME_DIR/wayland-1 ] || { echo "sway did not start"; cat /tmp/sway.log; exit 3; }
export WAYLAND_DISPLAY=wayland-1 SWAYSOCK=$(ls $XDG_RUNTIME_DIR/sway-ipc.* 2>/dev/null | head -n1)
out=$folder/foot.txt
: >$out
chmod 666 $out
# foot comes up after zo_keys (so it has the focus), and the hand types once its window is mapped and
# libinput has taken in the devices.
cat >/tmp/after.sh <<AFTER
setpriv --reuid=nobody --regid=nogroup --clear-groups env XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR HOME=$HOME \
  SWAYSOCK=$SWAYSOCK swaymsg exec "foot sh -c 'stty -echo; exec cat > $out'" >/dev/null || exit 1
i=0
until setpriv --reuid=nobody --regid=nogroup --clear-groups env SWAYSOCK=$SWAYSOCK swaymsg -t get_tree |
  grep -q '"app_id": "foot"'; do
  i=\$((i + 1)); [ \$i -lt 900 ] || exit 1; sleep 0.1
done
setpriv --reuid=nobody --regid=nogroup --clear-groups env SWAYSOCK=$SWAYSOCK swaymsg -t get_tree >$folder/tree.json
sleep 2
setpriv --reuid=nobody --regid=nogroup --clear-groups env SWAYSOCK=$SWAYSOCK swaymsg -t get_inputs >$folder/inputs.json
AFTER
ZO_TYPIST_QT=wayland ZO_TYPIST_AFTER_START="sh /tmp/after.sh" "$typist" us "$folder" "$script" "$keys" \
  "$folder/result.txt"
typist_status=$?
# foot's cat has the text once its line ends: the script ends with a line end.
i=0
while [ "$(cat $out)" != "$expected_text" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
printf '%s' "$(cat $out)" >$folder/foot-final.txt
echo "typist $typist_status; foot wrote: $(cat $out)"
[ "$(cat $out)" = "$expected_text" ]
