#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No sound server at all, and no console to beep on: arming says the alarm
# will be silent and arms it all the same; the reminder comes at its second
# saying that its melody does not play, until a sound server comes up while
# it rings, and its dismissal works the same.
source "$(dirname "$0")/message_mode_lib.sh"
READER=(/usr/bin/python3 "$(dirname "$0")/screen_reader.py")
notice="Melodia alarmu nie gra: nic na tym komputerze jej nie odtworzy"
start_x; start_accessibility_bus; point_at_later_sound_server; launch_without_console; start_program
type_alarm_time 6 > /dev/null
click_message_mode
click_ok
warning=$(wait_for_window "^Alarm bez dźwięku$" 5)
xdotool key Return
wait_gone "$warning"
echo "arming warned of a silent alarm"
reminder=$(wait_for_window "^Przypominam$" 10)
sleep 1
"${READER[@]}" labels Przypominam | grep -qxF "$notice" || fail "the reminder does not say its melody does not play"
echo "the reminder says: $notice"
start_sound
sleep 3
labels=$("${READER[@]}" labels Przypominam)
[ -z "$labels" ] || fail "with a sound server the reminder still says: $labels"
echo "with a sound server, the notice is gone"
dismiss "$reminder" click
echo PASS
