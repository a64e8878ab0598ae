#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one case in a Debian virtual machine that really sleeps: QEMU
# emulating a PC with suspend to RAM and a real-time clock the guest can set
# and wake from, the guest running the case with the project
# and the program built here shared read-only. The host watches the machine's
# run state: a case about sleep passes only if the guest was seen suspended
# and woke by itself; past a deadline the host wakes it so that a failed
# wake-up ends the run instead of hanging it. The cases about an ordinary
# user boot the guest with systemd, the others straight into the case.
# Usage: GODZINARZ=build/godzinarz bash tests/vm/run.sh CASE (a script here)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
PROJECT="$(cd "$HERE/../.." && pwd)"
GODZINARZ="$(realpath "${GODZINARZ:?path to the godzinarz executable}")"
CASE="${1:?the case to run}"
[ -f "$HERE/$CASE.sh" ] || { echo "no case $CASE" >&2; exit 2; }
# An emulated machine boots in a minute and runs the case in another; one
# asleep longer than this did not wake by itself.
RUN_DEADLINE=600
SLEEP_DEADLINE=120

# The cases of an ordinary user boot with systemd: Plasma's (plasma_*) on
# Debian 12, whose Plasma wakes the computer for the session's programs, as
# does the one where only logind's block keeps it awake (sleep_block).
RELEASE=trixie BOOT="init=/sbin/godzinarz-test-init"
case "$CASE" in
  user_*) BOOT= ;;
  plasma_* | sleep_block) BOOT= RELEASE=bookworm ;;
esac
# The cases where the computer is kept awake fall asleep once the alarm is
# over, and are woken from outside after this long.
case "$CASE" in
  sleep_block | plasma_without_right) SLEEP_DEADLINE=5 ;;
esac
IMAGE=$(bash "$HERE/image.sh" "$RELEASE")
WORK=$(mktemp -d)
QEMU=
EVENTS=
trap '[ -n "$QEMU" ] && kill "$QEMU" 2>/dev/null; [ -n "$EVENTS" ] && kill "$EVENTS" 2>/dev/null; rm -rf "$WORK"' EXIT

monitor() { # COMMAND: the human monitor's answer, up to its next prompt
  python3 - "$WORK/monitor" "$1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(5)
s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode() + b"\n")
answer = b""
while answer.count(b"(qemu)") < 2:
    answer += s.recv(65536)
print(answer.decode(errors="replace"))
PY
}

# The guest's own kernel cannot run under this host's KVM (see the platform
# notes in the README): the processor is emulated.
qemu-system-x86_64 -accel tcg -cpu max -smp 1 -m 1024 \
  -machine pc -global PIIX4_PM.disable_s3=0 -rtc base=utc,clock=host \
  -display none -no-reboot -serial "file:$WORK/serial.log" \
  -monitor "unix:$WORK/monitor,server,nowait" -qmp "unix:$WORK/qmp,server,nowait" \
  -kernel "$IMAGE/vmlinuz" -initrd "$IMAGE/initrd.img" \
  -append "console=ttyS0 root=/dev/vda rw quiet sysrq_always_enabled $BOOT godzinarz.case=$CASE" \
  -drive "file=$IMAGE/disk.img,format=raw,if=virtio,snapshot=on" \
  -virtfs "local,path=$PROJECT,mount_tag=project,security_model=none,readonly=on" \
  -virtfs "local,path=$(dirname "$GODZINARZ"),mount_tag=build,security_model=none,readonly=on" \
  > "$WORK/qemu.log" 2>&1 &
QEMU=$!

# The machine's own record of its sleep, which a busy host cannot delay as
# it delays the guest's resume: QEMU's SUSPEND and WAKEUP events, each with
# the host's time.
python3 - "$WORK/qmp" > "$WORK/events" 2>&1 <<'PY' &
import json, socket, sys, time
machine = socket.socket(socket.AF_UNIX)
for _ in range(100):
    try:
        machine.connect(sys.argv[1])
        break
    except OSError:
        time.sleep(0.1)
stream = machine.makefile("rw")
stream.readline()
stream.write('{"execute": "qmp_capabilities"}\n')
stream.flush()
for line in stream:
    event = json.loads(line)
    if event.get("event") in ("SUSPEND", "WAKEUP"):
        print(event["event"], "%d.%06d" % (event["timestamp"]["seconds"], event["timestamp"]["microseconds"]), flush=True)
PY
EVENTS=$!

started=$SECONDS suspended_at= slept=0 woken_from_outside=0
while kill -0 "$QEMU" 2>/dev/null; do
  [ $((SECONDS - started)) -lt $RUN_DEADLINE ] || { echo "FAIL: the guest ran past $RUN_DEADLINE s"; break; }
  status=
  [ -S "$WORK/monitor" ] && status=$(monitor "info status" 2>/dev/null || true)
  if [[ "$status" == *"VM status: paused (suspended)"* ]]; then
    if [ -z "$suspended_at" ]; then suspended_at=$SECONDS; echo "host: the guest is suspended"; fi
    if [ $((SECONDS - suspended_at)) -ge $SLEEP_DEADLINE ]; then
      echo "host: asleep for $SLEEP_DEADLINE s, woken from outside"
      woken_from_outside=1
      monitor system_wakeup > /dev/null
    fi
  elif [ -n "$suspended_at" ]; then
    echo "host: the guest woke after $((SECONDS - suspended_at)) s"
    slept=1 suspended_at=
  fi
  sleep 0.5
done
wait "$QEMU" 2>/dev/null || true
QEMU=
# The listener ends with the machine's socket.
wait "$EVENTS" 2>/dev/null || true
EVENTS=
tr -d '\r' < "$WORK/serial.log" | grep -v "^\[" || true
grep -q "^guest: exit status 0" "$WORK/serial.log" && grep -q "^PASS" "$WORK/serial.log" \
  || { echo "FAIL: the case failed in the guest: $(cat "$WORK/qemu.log")"; exit 1; }
case "$CASE" in
  sleep_block | plasma_without_right)
    # Awake for the alarm, and asleep by itself only once it was over.
    alarm=$(tr -d '\r' < "$WORK/serial.log" | sed -n "s/^guest: kept awake for the alarm's second \([0-9]*\)$/\1/p")
    asleep=$(sed -n 's/^SUSPEND //p' "$WORK/events" | head -1)
    [ -n "$asleep" ] || { echo "FAIL: the guest never fell asleep"; exit 1; }
    early=$(awk -v asleep="$asleep" -v alarm="$alarm" 'BEGIN { printf "%d", (alarm - asleep) * 1000 }')
    [ "$early" -le 0 ] || { echo "FAIL: the guest fell asleep $early ms before the alarm's second"; exit 1; }
    echo "host: the guest stayed awake until the alarm, and fell asleep $((-early)) ms after its second"
    ;;
  suspend | user_* | plasma_suspend)
    [ "$slept" = 1 ] || { echo "FAIL: the guest was never seen suspended"; exit 1; }
    [ "$woken_from_outside" = 0 ] || { echo "FAIL: the guest did not wake by itself"; exit 1; }
    alarm=$(tr -d '\r' < "$WORK/serial.log" | sed -n "s/^guest: suspending .* second \([0-9]*\)$/\1/p")
    woke=$(sed -n 's/^WAKEUP //p' "$WORK/events" | tail -1)
    late=$(awk -v woke="$woke" -v alarm="$alarm" 'BEGIN { printf "%d", (woke - alarm) * 1000 }')
    echo "host: the machine woke $late ms after the alarm's second"
    # The emulated real-time clock, which wakes the machine and from which
    # the guest's clock is set, counts whole seconds from the moment QEMU
    # started: its seconds begin up to a second after the host's. Woken in
    # the alarm's own second by that clock is thus up to 2 s by the host's.
    [ "$late" -ge 0 ] && [ "$late" -lt 2000 ] || { echo "FAIL: woke $late ms after the alarm's second, not in that second"; exit 1; }
    ;;
esac
echo PASS
