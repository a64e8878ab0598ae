#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No sound server at all, and no console to beep on: arming says the alarm
# will be silent and arms it all the same; the reminder comes at its second
# saying that its melody does not play, until a sound server comes up while
# it rings, and its dismissal works the same.
source "$(dirname "$0")/message_mode_lib.sh"
READER=(/usr/bin/python3 "$(dirname "$0")/screen_reader.py")
start_x; start_accessibility_bus; point_at_later_sound_server; launch_without_console; start_program
reminder=$(arm_silent_alarm)
sleep 1
reminder_says_silent || fail "the reminder does not say its melody does not play"
echo "the reminder says its melody does not play"
start_sound
sleep 3
labels=$("${READER[@]}" labels Przypominam)
[ -z "$labels" ] || fail "with a sound server the reminder still says: $labels"
echo "with a sound server, the notice is gone"
dismiss "$reminder" click
echo PASS
