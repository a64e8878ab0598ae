#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package on a fresh Debian 12 or 13 (the one package for both):
# its desktop entry and AppStream data validate, the release's own lintian
# finds nothing to say, and it is packed the same twice; it installs into a bare system with only its run-time libraries
# (no -dev package); the program starts from the menu entry's command and
# ends on "Koniec", and an alarm in message mode finds the sound module and
# plays on the sound server; purging it removes every file it brought and
# leaves the package system sound.
BUILD="${1:?the build directory}"
RELEASE="${2:-bookworm}"
export GODZINARZ="$BUILD/godzinarz"
source "$(dirname "$0")/../e2e/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root for chroot"; exit 77; }

ROOT="$WORK/root"
unmount_all() {
  for mount in "$ROOT/tmp/pulse" "$ROOT/tmp/.X11-unix" "$ROOT/proc"; do
    mountpoint -q "$mount" && umount "$mount"
  done
  return 0
}
trap 'unmount_all; cleanup' EXIT
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/package" >/dev/null
package=$(ls "$WORK"/package/godzinarz_*.deb)
# Packed again a moment later, the package is the same to the byte.
sleep 1.1
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/again" >/dev/null
cmp "$package" "$WORK"/again/godzinarz_*.deb || fail "two packages of one build differ"
dpkg-deb -x "$package" "$WORK/contents"
desktop-file-validate "$WORK"/contents/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$WORK"/contents/usr/share/metainfo/*.xml >/dev/null \
  || appstreamcli validate --no-net "$WORK"/contents/usr/share/metainfo/*.xml

debootstrap --variant=minbase "$RELEASE" "$ROOT" http://deb.debian.org/debian >"$WORK/debootstrap.log" 2>&1 \
  || fail "debootstrap: $(tail -5 "$WORK/debootstrap.log")"
mount -t proc proc "$ROOT/proc"
base=$(in_root dpkg-query -W -f '${Package}\n' | sort)
cp "$package" "$ROOT/tmp/"
in_root apt-get install -y -q "/tmp/$(basename "$package")" >"$WORK/install.log" 2>&1 \
  || fail "apt-get install: $(tail -20 "$WORK/install.log")"
development=$(in_root dpkg-query -W -f '${Package}\n' | grep -- '-dev$' || true)
[ -z "$development" ] || fail "development packages pulled in: $development"

start_x 1280x800 --no-wm
mkdir -p "$ROOT/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$ROOT/tmp/.X11-unix"
command=$(sed -n 's/^Exec=//p' "$ROOT"/usr/share/applications/pl.godzinarz.Godzinarz.desktop)
in_root DISPLAY="$DISPLAY" $command >"$WORK/program.log" 2>&1 &
PROGRAM=$!
PIDS+=($PROGRAM)
MAIN=$(wait_for_window "^Godzinarz wer. 1.1$" 20)
xdotool windowfocus "$MAIN"
sleep 0.3
xdotool key alt+k
wait_for_exit 10

# The sound server's socket and cookie, as a desktop session gives them.
start_sound
mkdir -p "$ROOT/tmp/pulse" "$ROOT/root/.config/pulse"
mount --bind "$WORK/pulse" "$ROOT/tmp/pulse"
cp "${XDG_CONFIG_HOME:-$HOME/.config}/pulse/cookie" "$ROOT/root/.config/pulse/"
in_root DISPLAY="$DISPLAY" PULSE_SERVER=unix:/tmp/pulse/native $command >"$WORK/program.log" 2>&1 &
PROGRAM=$!
PIDS+=($PROGRAM)
MAIN=$(wait_for_window "^Godzinarz wer. 1.1$" 20)
xdotool windowfocus "$MAIN"
sleep 0.3
type_alarm_time 2 > /dev/null
click_message_mode
click_ok
REMINDER=$(wait_for_window "^Przypominam$" 10)
for _ in $(seq 50); do
  [ "$(pactl list short sink-inputs | wc -l)" -gt 0 ] && break
  sleep 0.1
done
[ "$(pactl list short sink-inputs | wc -l)" -gt 0 ] \
  || fail "the installed program played nothing: $(cat "$WORK/program.log")"
click_dismiss "$REMINDER"
wait_for_exit 10

installed=$(in_root dpkg -L godzinarz | while read -r path; do [ -f "$ROOT$path" ] && echo "$path"; done)
in_root apt-get purge -y -q godzinarz >"$WORK/purge.log" 2>&1 || fail "purge: $(tail -5 "$WORK/purge.log")"
for path in $installed; do
  [ ! -e "$ROOT$path" ] || fail "$path stayed after purging"
done
in_root apt-get autoremove --purge -y -q >"$WORK/autoremove.log" 2>&1
audit=$(in_root dpkg --audit)
[ -z "$audit" ] || fail "dpkg finds the system unsound: $audit"
# What is left, apt keeps because the base system's own packages recommend it.
kept=$(comm -13 <(echo "$base") <(in_root dpkg-query -W -f '${Package}\n' | sort) | tr '\n' ' ')
echo "installed $(echo "$installed" | wc -l) files and removed them; apt kept: ${kept:-nothing}"

# The release's own lintian, last: it brings development packages along.
# The project has no web site of its own yet, so its AppStream data names no
# homepage (an address it does not own would mislead), and Debian 13's
# lintian reports that as appstream-metadata-validation-failed. That one tag
# is left out here rather than overridden in the package, where Debian 12's
# lintian, which has no such tag, would report the override as an error;
# every other AppStream problem is still looked for just below.
in_root apt-get install -y -q --no-install-recommends lintian >"$WORK/lintian-install.log" 2>&1 \
  || fail "installing lintian: $(tail -5 "$WORK/lintian-install.log")"
suppressed=()
[ "$RELEASE" = trixie ] && suppressed=(--suppress-tags appstream-metadata-validation-failed)
in_root lintian --display-info --fail-on error,warning,info "${suppressed[@]}" \
  "/tmp/$(basename "$package")" > "$WORK/lintian.log" 2>&1 \
  || fail "lintian: $(grep -v 'root privileges' "$WORK/lintian.log")"
if in_root sh -c 'command -v appstreamcli' >/dev/null; then
  cp -r "$WORK/contents" "$ROOT/tmp/contents"
  problems=$(in_root appstreamcli validate-tree --no-net /tmp/contents | grep -E '^ +[EW]:' | grep -v url-homepage-missing || true)
  [ -z "$problems" ] || fail "AppStream data on $RELEASE: $problems"
fi
echo "lintian of $RELEASE: $(in_root lintian --version)"
echo PASS
