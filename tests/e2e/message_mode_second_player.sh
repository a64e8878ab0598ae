#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Another program plays sound all the time: the two play together, and the
# reminder's melody, recorded from its own stream, is whole.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; start_sound
python3 "$(dirname "$0")/tone.py" "$WORK/other.wav" 440 30
paplay "$WORK/other.wav" &
OTHER=$!
PIDS+=($OTHER)
start_program
reminder=$(arm_message_alarm)
for _ in $(seq 100); do [ -n "$(program_stream)" ] && break; sleep 0.02; done
[ -n "$(program_stream)" ] || fail "the program plays no stream"
start_recorder "$(program_stream)"
sleep 4.2
[ "$(pactl list short sink-inputs | wc -l)" -ge 2 ] || fail "the two programs did not play together"
kill -0 "$OTHER" || fail "the other program stopped playing"
dismiss "$reminder" keyboard
# The stream exists only while the program plays, so it is recorded from its
# first note on, and the first pass may be heard only in part.
check_recorded_melody --min-passes 2 --partial-start
echo PASS
