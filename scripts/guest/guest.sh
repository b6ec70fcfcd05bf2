#!/usr/bin/env bash
# Runs a command inside a small QEMU guest of Debian's own kernel (software CPU: no /dev/kvm needed), with the
# host's root shared read-only and a work folder shared read-write, and hands back the command's exit status.
#   guest.sh prepare CACHE                 the uncompressed kernel and the initramfs, made once into CACHE
#   guest.sh run CACHE WORK SECONDS CMD... CMD runs as root in the guest, in WORK (shared at the same path), bounded;
#                                          its output lands in WORK/output, the guest's console in WORK/console
#   guest.sh run --session CACHE WORK SECONDS CMD...
#                                          the same under systemd, CMD in a login session of logind on seat0
# Exit status: the command's, 124 when the guest ran out of time, 77 when no guest can start here (the
# reason on standard error).
set -euo pipefail

modules=(9p 9pnet_virtio virtio_pci evdev uinput)

skip() {
  echo "guest: $*" >&2
  exit 77
}

kernel_version() {
  local newest=""
  for dir in /lib/modules/*/; do
    [ -e "${dir}modules.dep" ] && [ -e "/boot/vmlinuz-$(basename "$dir")" ] && newest=$(basename "$dir")
  done
  [ -n "$newest" ] || skip "no kernel with modules under /lib/modules (install linux-image-amd64)"
  echo "$newest"
}

# The xz stream inside the bzImage, unpacked: booted through QEMU's PVH entry it needs no decompression
# under emulation.
extract_vmlinux() {
  local image=$1 out=$2 offset
  offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$image" | head -n1 | cut -d: -f1)
  [ -n "$offset" ] || return 1
  local part
  part=$(mktemp "$out.XXXXXX")
  tail -c +"$((offset + 1))" "$image" | xz -dcq >"$part" 2>/dev/null || true
  [ "$(head -c4 "$part" | od -An -tx1 | tr -d ' ')" = "7f454c46" ] || { rm -f "$part"; return 1; }
  mv "$part" "$out"
}

make_initramfs() {
  local version=$1 out=$2 root
  root=$(mktemp -d)
  mkdir -p "$root"/{bin,dev,proc,sys,newroot,mods}
  cp /bin/busybox "$root/bin/busybox"
  local m f
  for m in 9p 9pnet_virtio virtio_pci; do
    modprobe -S "$version" --show-depends "$m" | awk '$1=="insmod"{print $2}' | while read -r f; do
      local name
      name=$(basename "$f")
      [ -e "$root/mods/$name" ] && continue
      case "$f" in
        *.xz) xz -dc "$f" >"$root/mods/${name%.xz}" ;;
        *) cp "$f" "$root/mods/$name" ;;
      esac
      echo "${name%.xz}" >>"$root/mods/order"
    done
  done
  cat >"$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t sysfs sys /sys
/bin/busybox mount -t devtmpfs dev /dev
# The initramfs has no console node of its own: the steps go to the one devtmpfs gives.
exec </dev/console >/dev/console 2>&1
echo "zo-guest: initramfs"
for m in $(/bin/busybox cat /mods/order); do /bin/busybox insmod /mods/$m 2>/dev/null; done
o=trans=virtio,version=9p2000.L,msize=262144
/bin/busybox mount -t 9p -o $o,ro hostroot /newroot || { echo "guest: no host root"; /bin/busybox poweroff -f; }
for d in tmp run var/tmp var/lib/seatd root; do /bin/busybox mount -t tmpfs tmpfs /newroot/$d 2>/dev/null; done
# The work share where the host has it (zo_work on the kernel's command line), so paths mean the same.
/bin/busybox mkdir -p "/newroot$zo_work" 2>/dev/null
/bin/busybox mount -t 9p -o $o work "/newroot$zo_work" || { echo "guest: no work share"; /bin/busybox poweroff -f; }
echo "zo-guest: shares mounted"
/bin/busybox mount -t proc proc /newroot/proc
/bin/busybox mount -t sysfs sys /newroot/sys
/bin/busybox mount -t devtmpfs dev /newroot/dev
/bin/busybox mkdir -p /newroot/dev/pts /newroot/dev/shm
/bin/busybox mount -t devpts devpts /newroot/dev/pts
/bin/busybox mount -t tmpfs tmpfs /newroot/dev/shm
if [ "$zo_init" = systemd ]; then
  # systemd as init, for logind: what it writes goes to memory, the units of the run come from the share.
  for d in var/lib/systemd var/log var/cache; do /bin/busybox mount -t tmpfs tmpfs /newroot/$d 2>/dev/null; done
  /bin/busybox mkdir -p /newroot/run/systemd/system
  /bin/busybox cp "/newroot$zo_work/.guest-units/"* /newroot/run/systemd/system/
  # The host's root says "docker" (/.dockerenv): an empty container= tells systemd it boots a machine.
  export container=
  exec /bin/busybox switch_root /newroot /lib/systemd/systemd
fi
exec /bin/busybox switch_root /newroot /bin/bash "$zo_work/.guest-init"
INIT
  chmod +x "$root/init"
  local part
  part=$(mktemp "$out.XXXXXX")
  (cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$part"
  rm -rf "$root"
  mv "$part" "$out"
}

prepare() {
  local cache=$1 version
  command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed (qemu-system-x86)"
  [ -x /bin/busybox ] && file_is_static /bin/busybox || skip "no static busybox (busybox-static)"
  version=$(kernel_version)
  mkdir -p "$cache"
  if [ ! -e "$cache/vmlinux-$version" ]; then
    extract_vmlinux "/boot/vmlinuz-$version" "$cache/vmlinux-$version" ||
      skip "cannot unpack the kernel /boot/vmlinuz-$version"
  fi
  [ -e "$cache/$(initrd_name "$version")" ] || make_initramfs "$version" "$cache/$(initrd_name "$version")"
  echo "$version"
}

# The initramfs is made anew when this script changes.
initrd_name() {
  echo "initrd-$1-$(cksum <"${BASH_SOURCE[0]}" | cut -d' ' -f1).gz"
}

file_is_static() {
  ! LC_ALL=C readelf -l "$1" 2>/dev/null | grep -q 'INTERP'
}

# The steps of a guest's start, each written to its console: where a guest that never came up stopped.
last_step() {
  local step
  step=$(grep -ao 'zo-guest: [a-z ]*' "$1" 2>/dev/null | tail -n1 | sed 's/^zo-guest: //')
  echo "${step:-no step (the kernel did not reach the initramfs)}"
}

qemu_pid=""
stop_qemu() {
  [ -n "$qemu_pid" ] || return 0
  kill -TERM "$qemu_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$qemu_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$qemu_pid" 2>/dev/null || true
}

# The units of a run under systemd: CMD runs as root in a login session of logind on seat0 (tty1, through
# PAM's login stack and pam_systemd), with the system bus and logind beside it.
session_units() {
  local work=$1 units=$1/.guest-units
  rm -rf "$units"
  mkdir -p "$units"
  cat >"$units/zo-guest.target" <<UNIT
[Unit]
Description=ZO Keys guest run
Requires=zo-guest.service
UNIT
  cat >"$units/zo-guest.service" <<UNIT
[Unit]
Requires=dbus.socket systemd-logind.service
After=dbus.socket systemd-logind.service systemd-user-sessions.service
[Service]
Type=simple
ExecStart=/bin/bash $work/.guest-init
PAMName=login
TTYPath=/dev/tty1
StandardInput=tty-force
StandardOutput=journal+console
User=root
UNIT
}

run() {
  local init=bash
  if [ "$1" = --session ]; then
    init=systemd
    shift
  fi
  local cache=$1 work=$2 seconds=$3
  shift 3
  local version
  version=$(prepare "$cache")
  work=$(cd "$work" && pwd)
  local append="console=ttyS0 quiet panic=-1 rdinit=/init zo_work=$work"
  if [ "$init" = systemd ]; then
    session_units "$work"
    # Under emulation every unit costs: the host's own services, and the session's user manager, stay off.
    append+=" zo_init=systemd systemd.unit=zo-guest.target systemd.show_status=0 systemd.log_level=warning"
    local unit
    for unit in user@0.service apparmor.service systemd-timesyncd.service e2scrub_reap.service \
      systemd-journal-flush.service systemd-pstore.service systemd-random-seed.service \
      systemd-udevd.service systemd-udev-trigger.service systemd-udevd-control.socket systemd-udevd-kernel.socket \
      systemd-udev-settle.service systemd-binfmt.service systemd-sysctl.service systemd-modules-load.service \
      kmod-static-nodes.service systemd-remount-fs.service systemd-update-utmp.service systemd-sysusers.service \
      systemd-hwdb-update.service systemd-machine-id-commit.service systemd-firstboot.service \
      systemd-journal-catalog-update.service systemd-update-done.service ldconfig.service keyboard-setup.service \
      console-setup.service sys-kernel-debug.mount sys-kernel-tracing.mount sys-kernel-config.mount \
      sys-fs-fuse-connections.mount dev-hugepages.mount dev-mqueue.mount proc-sys-fs-binfmt_misc.automount \
      systemd-tmpfiles-clean.timer systemd-ask-password-console.path systemd-ask-password-wall.path; do
      append+=" systemd.mask=$unit"
    done
  fi
  cat >"$work/.guest-init" <<GINIT
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
share=$work
echo "zo-guest: command starts"
: >"\$share/.started"
modprobe -a evdev uinput 2>/dev/null
cd "\$share"
( $(printf '%q ' "$@") ) >"\$share/output" 2>&1
echo \$? >"\$share/.status"
sync
echo "zo-guest: command ended"
poweroff -f
GINIT
  # A guest comes up in 5 to 40 seconds here; one that has not run the command by this bound never will
  # (it stopped in the kernel, the initramfs or a share): it is ended and started once more.
  local boot_bound=$((seconds / 3))
  [ "$boot_bound" -lt 30 ] && boot_bound=30
  [ "$boot_bound" -gt 90 ] && boot_bound=90
  # systemd brings up the bus, logind and a login session first: under emulation that takes a minute.
  [ "$init" = systemd ] && boot_bound=$((seconds * 2 / 3))
  local deadline=$((SECONDS + seconds)) attempt=1
  trap stop_qemu EXIT
  while :; do
    rm -f "$work/.status" "$work/.started"
    local started=$SECONDS outcome=""
    qemu-system-x86_64 -accel tcg,thread=multi -cpu max -smp 2 -m 1G \
      -nodefaults -no-user-config -display none -serial stdio -no-reboot \
      -kernel "$cache/vmlinux-$version" -initrd "$cache/$(initrd_name "$version")" \
      -append "$append" \
      -virtfs local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap \
      -virtfs "local,path=$work,mount_tag=work,security_model=none,multidevs=remap" \
      </dev/null >"$work/console" 2>&1 &
    qemu_pid=$!
    local ended_at=""
    while kill -0 "$qemu_pid" 2>/dev/null; do
      if [ -e "$work/.status" ]; then
        # The guest powers itself off: a few seconds at most.
        [ -n "$ended_at" ] || ended_at=$SECONDS
        [ $((SECONDS - ended_at)) -ge 10 ] && { stop_qemu; break; }
      elif [ ! -e "$work/.started" ] && [ $((SECONDS - started)) -ge "$boot_bound" ]; then
        outcome=no-boot
        stop_qemu
        break
      elif [ "$SECONDS" -ge "$deadline" ]; then
        outcome="out-of-time"
        stop_qemu
        break
      fi
      sleep 0.2
    done
    set +e
    wait "$qemu_pid"
    set -e
    qemu_pid=""
    if [ -e "$work/.status" ]; then
      return "$(cat "$work/.status")"
    fi
    if [ "$outcome" = no-boot ]; then
      echo "guest: attempt $attempt did not come up within ${boot_bound}s; last step: $(last_step "$work/console")" >&2
      cp "$work/console" "$work/console.attempt$attempt"
      if [ "$attempt" -lt 2 ] && [ $((deadline - SECONDS)) -gt $((boot_bound + 30)) ]; then
        attempt=$((attempt + 1))
        continue
      fi
      echo "guest: no guest came up; consoles in $work/console*" >&2
      return 124
    fi
    if [ "$outcome" = out-of-time ]; then
      echo "guest: the command ran $((SECONDS - started))s without ending (bound ${seconds}s overall);" \
        "the end of its output:" >&2
      tail -n 15 "$work/output" >&2 2>/dev/null || true
      echo "guest: console in $work/console" >&2
      return 124
    fi
    if ! grep -q . "$work/console" || grep -qiE 'qemu-system.*(could not|failed|error)' "$work/console"; then
      skip "QEMU could not start: $(head -c 400 "$work/console")"
    fi
    echo "guest: the guest ended without a result (last step: $(last_step "$work/console")); console in" \
      "$work/console" >&2
    return 1
  done
}

case "${1:-}" in
  prepare) prepare "$2" >/dev/null ;;
  run) shift; run "$@" ;;
  *)
    echo "usage: guest.sh prepare CACHE | guest.sh run CACHE WORK SECONDS COMMAND..." >&2
    exit 2
    ;;
esac
