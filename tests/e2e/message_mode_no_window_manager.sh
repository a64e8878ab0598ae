#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The reminder on a bare X server, where nobody hands out the keyboard focus:
# it still rings until Tab moves the focus to "Wyłącz alarm".
source "$(dirname "$0")/message_mode_lib.sh"
start_x 1280x800 --no-wm; start_sound; start_recorder; start_program
click_in_main 132 77  # into the time field, as nothing focuses the window
reminder=$(arm_message_alarm)
sleep 4.2
dismiss "$reminder" keyboard
check_recorded_melody
echo PASS
