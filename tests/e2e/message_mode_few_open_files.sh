#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program may open no more than 16 files (prlimit), too few to reach
# the sound server, and there is no console to beep on: arming says the
# alarm will be silent, the reminder comes at its second and is drawn, and
# turning it off ends the program, as anywhere.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; start_sound; launch_without_console
LAUNCH=(prlimit --nofile=16:16)
start_program
reminder=$(arm_silent_alarm)
sleep 1
dismiss "$reminder" click
echo PASS
