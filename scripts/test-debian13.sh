#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and tests Godzinarz on Debian 13 too, in a bare Debian 13 made with
# debootstrap and kept in the user's cache between runs: what it takes to
# build (installed there by install-deps.sh, as a new user would), the build
# with warnings as errors, the unit tests plain and sanitized, and the
# message-mode alarm with its melody recorded from PulseAudio and PipeWire,
# with the sound server's side roads and two alarms on one output;
# and where Qt for Windows has been built there (an hour, by hand:
# scripts/build-windows.sh inside), the Windows program under Wine.
set -euo pipefail
PROJECT="$(cd "$(dirname "$0")/.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "the Debian 13 system is made and entered as root (debootstrap, chroot)" >&2; exit 1; }
SYSTEM="${XDG_CACHE_HOME:-$HOME/.cache}/godzinarz/debian13"

if [ ! -f "$SYSTEM/.complete" ]; then
  echo "=== Debian 13: debootstrap (a few minutes, once) ==="
  rm -rf --one-file-system "$SYSTEM"
  mkdir -p "$SYSTEM"
  debootstrap --variant=minbase trixie "$SYSTEM" http://deb.debian.org/debian > "$SYSTEM.log" 2>&1 \
    || { tail -20 "$SYSTEM.log" >&2; exit 1; }
  touch "$SYSTEM/.complete"
fi

MOUNTS=()
unmount_all() {
  local i
  for ((i = ${#MOUNTS[@]} - 1; i >= 0; i--)); do umount "${MOUNTS[i]}" 2>/dev/null || umount -l "${MOUNTS[i]}"; done
}
trap unmount_all EXIT
bind() { # FROM TO [ro]
  mkdir -p "$2"
  mount --bind "$1" "$2"
  MOUNTS+=("$2")
  [ -z "${3:-}" ] || mount -o remount,bind,ro "$2"
}
bind /proc "$SYSTEM/proc"
bind /sys "$SYSTEM/sys"
bind /dev "$SYSTEM/dev"
bind /dev/pts "$SYSTEM/dev/pts"
bind "$PROJECT" "$SYSTEM/src" ro
cp /etc/resolv.conf "$SYSTEM/etc/resolv.conf"

inside() {
  chroot "$SYSTEM" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    LSAN_OPTIONS="suppressions=/src/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" "$@"
}

echo "=== Debian 13: installing what the build and the desktop tests need ==="
inside bash /src/scripts/install-deps.sh --desktop-tests
status=0
for variant in plain sanitize; do
  echo "=== Debian 13: $variant build, warnings as errors ==="
  sanitize=OFF tests='^tst_|^e2e_message_mode_click_on_|^e2e_sound_server_|^e2e_mixer_two_programs|^e2e_mixer_channels_changed_apart'
  [ "$variant" = sanitize ] && sanitize=ON tests='^tst_'
  inside cmake -S /src -B "/root/build-$variant" -DGODZINARZ_SANITIZE=$sanitize \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null
  inside cmake --build "/root/build-$variant" -j2
  inside ctest --test-dir "/root/build-$variant" -R "$tests" --output-on-failure || status=1
done
if inside bash /src/scripts/build-windows-qt.sh --cached-only > /dev/null; then
  echo "=== Debian 13: the Windows program under Wine ==="
  inside bash /src/scripts/install-deps.sh --windows-tests
  inside bash /src/tests/windows/program.sh /root/build-windows || status=1
fi
exit $status
