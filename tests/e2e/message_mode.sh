#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A person arms message mode a few seconds ahead; the reminder window comes
# up and the speaker plays the three notes again and again until the person
# turns the alarm off: by a click, by the button's accelerator or by moving
# the focus with the keyboard.
# The sound is recorded and every note is checked.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; start_sound; start_recorder; start_program
reminder=$(arm_message_alarm)
sleep 4.2
dismiss "$reminder" "${1:-click}"
check_recorded_melody
echo PASS
