#!/bin/sh
# Inside the test guest: a GNOME session's settings (a session bus, dconf-service, GNOME's input sources us
# and de); the hand types, GNOME's switch is made as GNOME makes it (de moved to the front of mru-sources),
# and the hand types on with de.
#   gnome_switch_round.sh TYPIST FOLDER SCRIPT EXPECTED
set -u
typist=$1 folder=$2 script=$3 expected=$4
export HOME=/tmp/home XDG_CONFIG_HOME=/tmp/home/.config XDG_RUNTIME_DIR=/tmp/rt XDG_CURRENT_DESKTOP=GNOME \
  GSETTINGS_BACKEND=dconf
mkdir -p $HOME $XDG_RUNTIME_DIR && chmod 700 $XDG_RUNTIME_DIR
address=$(dbus-daemon --session --fork --print-address=1) || { echo "dbus-daemon did not start"; exit 3; }
export DBUS_SESSION_BUS_ADDRESS=$address
schema=org.gnome.desktop.input-sources
gsettings set $schema sources "[('xkb', 'us'), ('xkb', 'de')]" &&
  gsettings set $schema mru-sources "[('xkb', 'us'), ('xkb', 'de')]" || exit 3
ZO_TYPIST_SWITCH="gsettings set $schema mru-sources \"[('xkb', 'de'), ('xkb', 'us')]\"" \
  ZO_TYPIST_SWITCH_SEEN="typed with the layout de, from GNOME's input sources" ZO_TYPIST_SWITCH_LAYOUT=de \
  "$typist" us "$folder" "$script" "$expected" "$folder/result.txt"
