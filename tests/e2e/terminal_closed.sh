#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A person starts the program from a terminal, arms a reminder and closes the
# terminal: the alarm still rings at its second, a hang-up while it rings
# leaves it ringing, and it ends as usual when turned off.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; start_sound; start_recorder
LAUNCH=(python3 "$(dirname "$0")/terminal.py" "$WORK/program.pid")
start_program
program=$(cat "$WORK/program.pid")
type_alarm_time 4 > /dev/null
click_message_mode
click_ok
kill -USR1 "$PROGRAM"
sleep 0.5
kill -0 "$program" 2>/dev/null || fail "the program ended with its terminal"
reminder=$(wait_for_window "^Przypominam$" 8)
sleep 2
kill -HUP "$program"
sleep 2.4
kill -0 "$program" 2>/dev/null || fail "a hang-up ended the ringing alarm"
dismiss "$reminder" click
check_recorded_melody
echo PASS
