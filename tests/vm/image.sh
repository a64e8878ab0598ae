#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A small Debian system for a virtual machine that really sleeps: the
# run-time libraries the program needs, an X server, a window manager and
# XTest; Debian 12's also Plasma's power manager, which wakes the computer for
# the session's programs there. It boots one of two ways: straight into a
# script that mounts the project and the build from the host and runs one
# test case as root, or with systemd, logind, polkit and an ordinary user whose
# service manager lingers, where a service runs the case once the user's
# manager is up. Built once per version of this script and kept in the
# user's cache; prints the folder that holds the disk image, the kernel and
# its initial RAM disk.
# Usage: bash tests/vm/image.sh [trixie|bookworm]
set -euo pipefail
RELEASE=${1:-trixie}
PACKAGES=(
  linux-image-amd64 initramfs-tools kmod util-linux-extra procps tzdata
  xvfb openbox x11-utils xdotool fonts-dejavu-core
  libqt6widgets6 libqt6dbus6 qt6-qpa-plugins
  systemd-sysv libpam-systemd dbus dbus-user-session polkitd
)
case "$RELEASE" in
  trixie) ;;
  bookworm) PACKAGES+=(powerdevil upower libcap2-bin) ;;
  *) echo "no guest for $RELEASE" >&2; exit 2 ;;
esac
key=$( (cat "$0"; echo "${PACKAGES[*]}") | sha256sum | cut -c1-12)
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/godzinarz/vm-$RELEASE-$key"
if [ -f "$CACHE/disk.img" ]; then echo "$CACHE"; exit 0; fi
[ "$(id -u)" -eq 0 ] || { echo "the guest's image is built as root (debootstrap)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
root="$work/root"
echo "vm image: debootstrap $RELEASE (a few minutes)" >&2
debootstrap --variant=minbase --include="$(IFS=,; echo "${PACKAGES[*]}")" "$RELEASE" "$root" \
  http://deb.debian.org/debian > "$work/debootstrap.log" 2>&1 \
  || { tail -20 "$work/debootstrap.log" >&2; exit 1; }
rm -rf "$root"/var/cache/apt/archives/*.deb "$root"/var/lib/apt/lists/*
ln -sf /usr/share/zoneinfo/Etc/UTC "$root/etc/localtime"

# One test case: takes the tests and the program from the host's shared
# folders into the guest's memory (the shares do not survive a suspend), sets
# the clock from the real-time clock (a boot sets it only to the second, and
# wake-ups would land up to a second off), runs the case named on the
# kernel's command line with its output on the serial line.
cat > "$root/sbin/godzinarz-test-case" <<'CASE'
#!/bin/bash
modprobe 9pnet_virtio
mkdir -p /project /build
mount -t 9p -o trans=virtio,version=9p2000.L,ro project /project
mount -t 9p -o trans=virtio,version=9p2000.L,ro build /build
mkdir -p /tmp/project
cp -r /project/tests /tmp/project/
cp /build/godzinarz /tmp/
umount /project /build
hwclock --hctosys --utc
case=$(sed -n 's/.*godzinarz\.case=\([^ ]*\).*/\1/p' /proc/cmdline)
echo "guest: running $case"
GODZINARZ=/tmp/godzinarz HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
  bash "/tmp/project/tests/vm/$case.sh"
echo "guest: exit status $?"
sync
CASE

# The first and only process of the bare boot: runs the case and powers off.
cat > "$root/sbin/godzinarz-test-init" <<'INIT'
#!/bin/bash
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmp /tmp
mount -t tmpfs run /run
/sbin/godzinarz-test-case
echo o > /proc/sysrq-trigger
sleep 60
INIT
chmod +x "$root/sbin/godzinarz-test-case" "$root/sbin/godzinarz-test-init"

# The systemd boot: the user "tester" lingers, so their service manager (which
# holds the right to wake the computer from systemd 254 on) runs without a
# login; the case runs once that manager is up, then the guest powers off. No
# login prompt on the serial line, which carries the case's output (written
# as to a file: as a terminal, systemd would first send it reset codes).
chroot "$root" useradd --create-home --uid 1000 tester
mkdir -p "$root/var/lib/systemd/linger"
touch "$root/var/lib/systemd/linger/tester"
cat > "$root/etc/systemd/system/godzinarz-test.service" <<'UNIT'
[Unit]
Description=Godzinarz: one test case, then power off
ConditionKernelCommandLine=godzinarz.case
Wants=user@1000.service
After=user@1000.service systemd-logind.service

[Service]
Type=oneshot
ExecStart=/sbin/godzinarz-test-case
ExecStopPost=/bin/systemctl --no-block poweroff
StandardOutput=file:/dev/ttyS0
StandardError=file:/dev/ttyS0
UNIT
mkdir -p "$root/etc/systemd/system/multi-user.target.wants"
ln -s ../godzinarz-test.service "$root/etc/systemd/system/multi-user.target.wants/"
ln -s /dev/null "$root/etc/systemd/system/serial-getty@ttyS0.service"

mkdir -p "$work/out"
cp "$(ls "$root"/boot/vmlinuz-* | tail -1)" "$work/out/vmlinuz"
cp "$(ls "$root"/boot/initrd.img-* | tail -1)" "$work/out/initrd.img"
rm -rf "$root"/boot/*
mkfs.ext4 -q -L godzinarz -d "$root" "$work/out/disk.img" 3G >&2
mkdir -p "$(dirname "$CACHE")"
rm -rf "$CACHE.partial"
mv "$work/out" "$CACHE.partial"
mv "$CACHE.partial" "$CACHE"
# Images of earlier versions of this script are of no more use.
find "$(dirname "$CACHE")" -maxdepth 1 -name "vm-$RELEASE-*" ! -name "$(basename "$CACHE")" \
  -exec rm -rf {} +
echo "$CACHE"
