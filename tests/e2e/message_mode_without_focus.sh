#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The person works in another window when the alarm comes, and the reminder
# does not keep the focus (as where focus-stealing prevention gives it none;
# here the other window takes it back at once): the reminder is still on
# top, asks for attention, rings, and a click on "Wyłącz alarm" ends the
# program.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; start_sound; start_recorder
xev -geometry 600x400+0+0 -name "Inna praca" > /dev/null &
PIDS+=($!)
other=$(wait_for_window "^Inna praca$" 5)
start_program
type_alarm_time 4 > /dev/null
click_message_mode
click_ok
xdotool windowactivate --sync "$other" key a b c
reminder=$(wait_for_window "^Przypominam$" 8)
xdotool windowactivate --sync "$other"
sleep 1.5
[ "$(xdotool getactivewindow 2>/dev/null)" != "$reminder" ] || fail "the window manager gave the reminder the focus"
state=$(xprop -id "$reminder" _NET_WM_STATE)
echo "$state"
grep -q _NET_WM_STATE_ABOVE <<< "$state" || fail "the reminder is not kept on top"
grep -q _NET_WM_STATE_DEMANDS_ATTENTION <<< "$state" || fail "the reminder does not ask for attention"
sleep 2.7
dismiss "$reminder" click
check_recorded_melody
echo PASS
