#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound server's side roads, timed as a person meets them, over a number
# of alarms armed as a person arms them: with a server that takes the
# connection and never answers, how soon after OK the window has said the
# alarm will be silent, and how late the reminder comes after its second;
# with a working server and two busy loops beside, how long after "Wyłącz
# alarm" the program has ended, and how long after the end of the rest it
# was in (the design ends it there), that end found from the recorded passes
# on the sink's own clock (bench/stamped_recorder.py); and the same click to
# the end with the server hung. Usage: bash bench/side_roads.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
install_and_build
source "$ROOT/tests/e2e/message_mode_lib.sh"
ROUNDS=10
# How long after the program plays a change of tone the sound server's
# stream sounds it (the speaker's own delay, in seconds).
SOUND_DELAY=0.1

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

start_x
launch_without_console
start_hung_server "$WORK/hung"

hung_round() {
  PULSE_SERVER="unix:$WORK/hung" start_program
  local target clicked warning reminder
  target=$(type_alarm_time 5)
  click_message_mode
  click_ok
  clicked=$(now_ms)
  warning=$(wait_for_window "^Alarm bez dźwięku$" 40)
  echo $(( $(now_ms) - clicked )) >> "$WORK/box"
  xdotool windowactivate --sync "$warning" key Return 2>/dev/null || xdotool key Return
  reminder=$(wait_for_window "^Przypominam$" 40)
  echo $(( $(now_ms) - target * 1000 )) >> "$WORK/reminder"
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 1 + r % 130 / 100 }')"
  clicked=$(now_ms)
  click_dismiss "$reminder"
  wait_for_exit 10
  echo $(( $(now_ms) - clicked )) >> "$WORK/hung-ended"
}

# The program ends at the end of the rest it is in: 0-1.3 s after a click
# at a random moment of the pass. What it takes beyond that is its ending.
dismissal_round() {
  start_program
  local reminder clicked
  python3 "$ROOT/bench/stamped_recorder.py" nullsink.monitor 44100 "$WORK/rec.wav" &
  local recording=$!
  sleep 1
  reminder=$(arm_message_alarm)
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 1 + r % 130 / 100 }')"
  clicked=$(date +%s.%N)
  click_dismiss "$reminder"
  wait_for_exit 10
  local ended
  ended=$(date +%s.%N)
  sleep 0.5
  kill -INT "$recording"
  wait "$recording" || true
  awk -v c="$clicked" -v e="$ended" 'BEGIN { printf "%d\n", (e - c) * 1000 }' >> "$WORK/ended"
  # The last rest ends a pass after the last pass began, which the stream
  # sounds SOUND_DELAY after the program played it.
  python3 "$ROOT/bench/melody_timing.py" pass-starts "$WORK/rec.wav" | awk -v e="$ended" -v delay="$SOUND_DELAY" \
    '{ last = $1 } END { printf "%d\n", (e - (last - delay + 1.3)) * 1000 }' >> "$WORK/after-rest"
}

for _ in $(seq "$ROUNDS"); do hung_round; done
start_sound
for _ in 1 2; do (while :; do :; done) & PIDS+=($!); done
for _ in $(seq "$ROUNDS"); do dismissal_round; done

echo "Machine: $(nproc) cores, $(uname -sr); $ROUNDS alarms each, load average $(cut -d' ' -f1 /proc/loadavg)"
echo
echo "| | median / 95th percentile / worst |"
echo "|---|---|"
echo "| server that never answers: OK to the box \"Alarm bez dźwięku\" | $(percentiles "$WORK/box") |"
echo "| server that never answers: the alarm's second to the reminder | $(percentiles "$WORK/reminder") |"
echo "| server that never answers: \"Wyłącz alarm\" to the program's end (the rest in progress is 0-1.3 s of it) | $(percentiles "$WORK/hung-ended") |"
echo "| two busy loops: \"Wyłącz alarm\" to the program's end (the rest in progress is 0-1.3 s of it) | $(percentiles "$WORK/ended") |"
echo "| two busy loops: the end of the last rest to the program's end | $(percentiles "$WORK/after-rest") |"
