#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program with no session bus, where libdbus could start one itself
# (dbus-x11), with a bus that takes the connection but never answers, and
# with one that answers the authentication and then nothing: either way the
# main window comes up at once, the program ends on "Koniec", and no process
# of its making is left behind. A bus that answers is used.
source "$(dirname "$0")/lib.sh"
condition="${1:?none, silent, auth-only or answering}"
start_x
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
case "$condition" in
  silent|auth-only)
    python3 - "$WORK/bus" "$condition" <<'PY' &
import socket, sys, threading
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
def authenticate(client):
    line = b""
    while not line.endswith(b"\r\n"):
        data = client.recv(256)
        if not data:
            return
        line += data
    client.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
while True:
    client = server.accept()[0]
    held.append(client)
    if sys.argv[2] == "auth-only":
        threading.Thread(target=authenticate, args=(client,), daemon=True).start()
PY
    PIDS+=($!)
    for _ in $(seq 100); do [ -S "$WORK/bus" ] && break; sleep 0.05; done
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus" ;;
  answering) start_bus DBUS_SESSION_BUS_ADDRESS ;;
esac
# A bus the program made would run on its display; counting every bus on
# the machine would count other programs' too, and the zombies of exited ones.
buses_on_display() {
  local pid
  for pid in $(pgrep -x 'dbus-launch|dbus-daemon'); do
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done | sort
  return 0
}
before=$(buses_on_display)
started=$(date +%s%N)
start_program 10
echo "main window after $(( ($(date +%s%N) - started) / 1000000 )) ms"
if [ "$condition" = answering ]; then
  # The program's own connection, beside the one asking.
  clients=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames | grep -c '":1\.')
  [ "$clients" -ge 2 ] || fail "the program did not use the bus that answers"
fi
xdotool key alt+k
wait_for_exit 10
sleep 0.5
left=$(comm -13 <(echo "$before") <(buses_on_display))
[ -z "$left" ] || fail "left behind: $(ps -o pid=,args= -p "$(echo $left | tr ' ' ,)")"
echo PASS
