#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two programs ring at once on an output left muted at 10 %: the one that
# rang first unmuted and raised it, the other found it loud already. Turned
# off in either order, the output stays heard while one still rings, and is
# left as the person had it.
source "$(dirname "$0")/message_mode_lib.sh"
order="${1:?first or last: whose alarm is turned off first}"
start_x; start_sound
before=$(set_output_muted nullsink 10% 10%)
echo "before: $before"

start_program
rang_first=$PROGRAM
arm_message_alarm > /dev/null
start_program
rang_last=$PROGRAM
type_alarm_time 4 > /dev/null
click_message_mode
click_ok
for _ in $(seq 160); do
  [ "$(xdotool search --onlyvisible --name '^Przypominam$' 2>/dev/null | wc -l)" -eq 2 ] && break
  sleep 0.05
done
sleep 1
during=$(mixer nullsink)
echo "both ringing: $during"
[ "$during" = "Mute: no 70% 70% " ] || fail "the output was \"$during\" while both rang"

# Turns a program's alarm off by its accelerator in its own reminder.
turn_off() { # PROGRAM
  local reminder
  for reminder in $(xdotool search --onlyvisible --name '^Przypominam$'); do
    [ "$(xdotool getwindowpid "$reminder")" = "$1" ] || continue
    xdotool windowactivate --sync "$reminder" key alt+w
    wait "$1" || fail "the program ended with status $?"
    return
  done
  fail "no reminder of program $1"
}
# The one still ringing stays heard, whichever raised the output.
still_heard() {
  local left
  left=$(mixer nullsink)
  echo "one left ringing: $left"
  [ "$left" = "Mute: no 70% 70% " ] || fail "the output was \"$left\" while one alarm still rang"
}
if [ "$order" = first ]; then
  turn_off "$rang_first"; still_heard; turn_off "$rang_last"
else
  turn_off "$rang_last"; still_heard; turn_off "$rang_first"
fi
after=$(mixer nullsink)
echo "after: $after"
[ "$after" = "$before" ] || fail "the output was left at \"$after\", not \"$before\""
echo PASS
