#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program as a screen reader's view of it, through the accessibility bus
# (AT-SPI): every control of the main window has a name, no panel passes for
# a window, the time field's value is its time, the minimized main window
# keeps a name, and the reminder comes up as an alert that carries the
# message, with its focus told while it rings.
source "$(dirname "$0")/message_mode_lib.sh"
READER=(/usr/bin/python3 "$(dirname "$0")/screen_reader.py")
start_x
start_accessibility_bus
start_sound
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
nameless=$(grep -P '^(push button|text|radio button|spin button|check box|combo box|frame)\t$' "$WORK/names" || true)
[ -z "$nameless" ] || fail "controls without a name: $nameless"

xdotool key Up
sleep 0.3
read -r shown value <<< "$("${READER[@]}" time-field)"
echo "the time field shows $shown, its value $value"
[ "$value" = "$(( $(date -u -d "1970-01-01 $shown" +%s) )).0" ] || fail "the time field's value $value is not $shown"

"${READER[@]}" alert 12 > "$WORK/events" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do grep -q listening "$WORK/events" && break; sleep 0.05; done
reminder=$(arm_message_alarm)
sleep 1
message="O 14.00 pobierz z kasy 13 -tkę"
grep -P "^window:activate\talert\tPrzypominam\t\Q$message\E$" "$WORK/events" \
  || fail "no alert with the message was announced: $(cat "$WORK/events")"
"${READER[@]}" windows > "$WORK/windows"
cat "$WORK/windows"
grep -qxF "frame	Godzinarz" "$WORK/windows" || fail "the minimized main window is not called Godzinarz"
grep -qxF "focused	text	Treść przypomnienia" "$WORK/windows" || fail "nothing in the ringing reminder is focused"
dismiss "$reminder" click
echo PASS
