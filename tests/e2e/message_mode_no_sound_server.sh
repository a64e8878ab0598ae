#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No sound server at all, and no console to beep on: the reminder and its
# dismissal work the same, silently.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; point_at_later_sound_server; launch_without_console; start_program
reminder=$(arm_message_alarm)
sleep 4.2
dismiss "$reminder" click
echo PASS
