#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program with no session bus, where libdbus could start one itself
# (dbus-x11), and with a bus that takes the connection but never answers:
# either way the main window comes up at once, the program ends on
# "Koniec", and no process of its making is left behind.
source "$(dirname "$0")/lib.sh"
condition="${1:?none or silent}"
start_x
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
if [ "$condition" = silent ]; then
  python3 - "$WORK/bus" <<'PY' &
import socket, sys, time
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept()[0])
PY
  PIDS+=($!)
  for _ in $(seq 100); do [ -S "$WORK/bus" ] && break; sleep 0.05; done
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus"
fi
before=$(pgrep -c -x 'dbus-launch|dbus-daemon' || true)
started=$(date +%s%N)
start_program 10
echo "main window after $(( ($(date +%s%N) - started) / 1000000 )) ms"
xdotool key alt+k
wait_for_exit 10
sleep 0.5
after=$(pgrep -c -x 'dbus-launch|dbus-daemon' || true)
[ "$after" -le "$before" ] || fail "left behind: $(pgrep -a -x 'dbus-launch|dbus-daemon')"
echo PASS
