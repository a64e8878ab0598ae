#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sound server is there, but the program may map too little memory to
# reach it (ulimit -v 400 MB: libpulse's mmap fails) and there is no console
# to beep on: arming says the alarm will be silent and arms it all the same,
# and the reminder comes at its second saying its melody does not play.
source "$(dirname "$0")/message_mode_lib.sh"
READER=(/usr/bin/python3 "$(dirname "$0")/screen_reader.py")
start_x; start_accessibility_bus; start_sound; launch_without_console
program="$GODZINARZ"
GODZINARZ="$WORK/limited"
printf '#!/bin/sh\nulimit -v 400000\nexec "%s"\n' "$program" > "$GODZINARZ"
chmod +x "$GODZINARZ"
start_program
type_alarm_time 5 > /dev/null
click_message_mode
click_ok
warning=$(wait_for_window "^Alarm bez dźwięku$" 5)
xdotool key Return
wait_gone "$warning"
echo "arming warned of a silent alarm"
reminder=$(wait_for_window "^Przypominam$" 10)
sleep 1
"${READER[@]}" labels Przypominam | grep -qx "Melodia alarmu nie gra: .*" \
  || fail "the reminder does not say its melody does not play"
echo "the reminder says its melody does not play"
dismiss "$reminder" click
echo PASS
