#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a screen reader sees it, through the accessibility bus
# (AT-SPI): every control of the main window has a name, and the reminder
# comes up as an alert that carries the message.
source "$(dirname "$0")/message_mode_lib.sh"
READER=(/usr/bin/python3 "$(dirname "$0")/screen_reader.py")
start_x
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_bus DBUS_SESSION_BUS_ADDRESS
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/at-spi.log" 2>&1 &
PIDS+=($!)
start_program

"${READER[@]}" names > "$WORK/names"
cat "$WORK/names"
expected=(
  "frame	Godzinarz wer. 1.1"
  "push button	OK" "push button	Pomoc" "push button	Koniec"
  "text	Wybrany plik wykonywalny" "push button	Otwórz" "text	Notka komunikatu"
  "radio button	Wykonanie pliku systemowego" "radio button	Pokaz komunikatu "
  "spin button	Czas alarmu"
)
for line in "${expected[@]}"; do
  grep -qxF "$line" "$WORK/names" || fail "the screen reader does not see: $line"
done
nameless=$(grep -P '^(push button|text|radio button|spin button|check box|combo box)\t$' "$WORK/names" || true)
[ -z "$nameless" ] || fail "controls without a name: $nameless"

"${READER[@]}" alert 12 > "$WORK/events" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do grep -q listening "$WORK/events" && break; sleep 0.05; done
reminder=$(arm_message_alarm)
sleep 1
message="O 14.00 pobierz z kasy 13 -tkę"
grep -P "^window:activate\talert\tPrzypominam\t\Q$message\E$" "$WORK/events" \
  || fail "no alert with the message was announced: $(cat "$WORK/events")"
dismiss "$reminder" click
echo PASS
