#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running ZO Keys need, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang-format libgtest-dev libgmock-dev libbenchmark-dev libncurses-dev nlohmann-json3-dev tmux)
# The desktop package and its test: dependencies found by dpkg-shlibdeps, the package
# checked by lintian, run as an ordinary user under Xvfb into xterm.
packages+=(dpkg-dev lintian desktop-file-utils libglib2.0-bin util-linux xvfb xterm xdotool)
# The Debian package as a distribution builds it (debian/, dpkg-buildpackage with debhelper), its icons
# rendered from the drawing (rsvg-convert), and its checks: hardening-check (devscripts) and appstreamcli.
packages+=(debhelper pkgconf librsvg2-bin devscripts appstream)
# The X11 desktop and its tests.
packages+=(libx11-dev libx11-xcb-dev libxtst-dev libxi-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb-xkb-dev xkb-data xterm x11-xkb-utils vim)
# The X11 benchmark's reference typist beside xdotool: xte.
packages+=(xautomation)
# The Qt front end and its tests: Qt 6 Widgets, fonts of the old dialogs' metrics, a tray host.
packages+=(qt6-base-dev qt6-qpa-plugins xvfb imagemagick fonts-liberation fonts-dejavu-core trayer xdotool)
packages+=(clang libclang-rt-14-dev)
# Boxes taking the focus and giving it back, and hotkeys kept from the applications: a GTK editor, its text
# read back through the clipboard.
packages+=(mousepad xclip)
# The hands' cases in a Qt editor beside the GTK one.
packages+=(featherpad)
# The Windows build and its tests under Wine: mingw-w64 (GoogleTest built from its sources), Wine with its
# fonts, openbox on Xvfb, and a German single-byte locale made from the locales package.
packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 fonts-wine x11-utils x11-xserver-utils openbox locales)
# The keyboards below the compositor (evdev in, uinput out) and their tests in a QEMU guest of Debian's own
# kernel, which has uinput (the machines' kernel has not): software CPU, the host's root shared read-only.
packages+=(libevdev-dev libudev-dev qemu-system-x86 linux-image-amd64 busybox-static xz-utils cpio)
# The keyboard helper follows the user's login session through logind (sd-login, sd-bus).
packages+=(libsystemd-dev)
# The whole way in the guest: sway on libinput (seatd, udevd), foot running cat, Qt on Wayland.
packages+=(seatd sway foot udev qt6-wayland)
# GNOME's layout switch followed through GSettings, tested against a real dconf on a session bus.
packages+=(libglib2.0-dev dbus-daemon dconf-service dconf-gsettings-backend gsettings-desktop-schemas)
# Characters the layout lacks typed through the compositor (wayland-client; wayland-scanner comes with it).
packages+=(libwayland-dev)
# The no-access box read as a screen reader reads it (AT-SPI).
packages+=(python3-pyatspi at-spi2-core)
# The Windows installer (makensis) and the zip's check.
packages+=(nsis unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
