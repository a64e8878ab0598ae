#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A person picks a program in the file dialog, sets the time a few seconds
# ahead and presses OK: the window minimizes, the program runs at that second
# and Godzinarz ends.
source "$(dirname "$0")/lib.sh"
start_x

target_program="$WORK/files/moj budzik.sh"
mkdir -p "$WORK/files"
printf '#!/bin/sh\ndate +%%s.%%N > "%s/ran"\n' "$WORK" > "$target_program"
chmod +x "$target_program"

start_program
target=$(type_alarm_time 4)
xdotool key alt+w
dialog=$(wait_for_window "^Otwarcie pliku wykonywalnego$")
type_text "$target_program"
sleep 0.3
xdotool key Return
wait_gone "$dialog"
click_ok
sleep 0.5
xprop -id "$MAIN" _NET_WM_STATE | grep -q HIDDEN || fail "the main window did not minimize"
wait_for_exit 10
[ -f "$WORK/ran" ] || fail "the chosen program did not run"
late_ms=$(awk -v ran="$(cat "$WORK/ran")" -v target="$target" 'BEGIN { printf "%d", (ran - target) * 1000 }')
echo "program started ${late_ms} ms after its second began"
[ "$late_ms" -ge 0 ] && [ "$late_ms" -lt 500 ] || fail "started ${late_ms} ms after the second"
echo "PASS"
