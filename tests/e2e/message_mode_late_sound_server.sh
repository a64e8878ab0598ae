#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# No sound server when the program starts; it comes up while the alarm
# rings, and the melody is heard from then on, also where the console's
# speaker answered first (for root, as this test runs).
source "$(dirname "$0")/message_mode_lib.sh"
start_x; point_at_later_sound_server; start_program
type_alarm_time 4 > /dev/null
click_message_mode
click_ok
close_silence_warning_if_any
reminder=$(wait_for_window "^Przypominam$" 8)
sleep 1.5
start_sound
start_recorder
sleep 6.2
dismiss "$reminder" click
# A sound server that has just come up, with a recorder just attached, holds
# playback back now and then for its first two seconds.
check_recorded_melody --min-passes 1 --partial-start --settle-ms 2500
echo PASS
