#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures Godzinarz on this machine and prints a table: start-up time and
# memory, CPU and thread switches while armed and CPU while ringing, how late the
# alarm acts after its second, the melodies' timing in a recording, and the time from the dismiss
# click to the end of the process. Usage: bash bench/run.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
install_and_build
PLAYER="$BUILD/play_presets"
source "$ROOT/tests/e2e/lib.sh"

row() { printf '| %-46s | %s |\n' "$1" "$2"; }
rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
  "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), $(uname -sr)"
echo
echo "| Figure | Value |"
echo "|---|---|"

start_x
start_sound

# Start-up: from the launch to the main window mapped on the screen, as the
# X server tells it, warm, median of 10.
(xev -root -event substructure | while IFS= read -r line; do
   case "$line" in MapNotify*) date +%s%N ;; esac
 done) >> "$WORK/maps" &
PIDS+=($!)
sleep 0.5
for _ in $(seq 10); do
  : > "$WORK/maps"
  t0=$(date +%s%N)
  "$GODZINARZ" >/dev/null 2>&1 &
  pid=$!
  until [ -s "$WORK/maps" ]; do sleep 0.01; done
  echo $(( ($(head -1 "$WORK/maps") - t0) / 1000000 ))
  sleep 0.5
  rss_mb "$pid" > "$WORK/rss-idle"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  sleep 0.2
done | median > "$WORK/startup"
row "start to main window shown (median of 10)" "$(cat "$WORK/startup") ms"
row "resident memory after start" "$(cat "$WORK/rss-idle") MB"

# Armed in file mode for tomorrow: a minute of waiting.
start_program
type_text "$(date -d '-1 hour' +%H%M%S)"
type_file_path /bin/true
click_ok
sleep 1
read -r cpu switches < <(python3 "$ROOT/bench/cost_sampler.py" 60 "$PROGRAM")
row "CPU while armed (60 s)" "$cpu % of one core"
row "thread switches per second while armed (60 s)" "$switches"
kill "$PROGRAM"; wait "$PROGRAM" 2>/dev/null || true

# Ringing in message mode: 30 s, then the dismiss click.
start_program
type_alarm_time 2 >/dev/null
click_message_mode
click_ok
reminder=$(wait_for_window "^Przypominam$" 6)
sleep 1
read -r cpu switches < <(python3 "$ROOT/bench/cost_sampler.py" 30 "$PROGRAM")
row "CPU while ringing (30 s)" "$cpu % of one core"
row "resident memory while ringing" "$(rss_mb "$PROGRAM") MB"
clicked=$(date +%s%N)
click_dismiss "$reminder"
wait_for_exit 5
# The loop ends at the end of the rest the click falls in: 0 to 1.3 s by design.
row "dismiss click to process exit" "$(( ($(date +%s%N) - clicked) / 1000000 )) ms"

# The component alone: a minute of Play and Rest(1000).
row "CPU of Play + Rest(1000), 60 s" "$("$PLAYER" ring 60 | awk '{ printf "%.3f %% of one core", $6 }')"


# Every melody recorded from the sound server.
sleep 2
start_recorder
# A recorder that has just attached holds the null sink back for a moment.
sleep 2
"$PLAYER" presets > "$WORK/table.txt"
sleep 1.5
kill -INT "$RECORDER"; wait "$RECORDER" 2>/dev/null || true
python3 "$ROOT/tests/e2e/compare_notes.py" "$WORK/table.txt" "$WORK/rec.wav" > "$WORK/notes" || true
row "note length error (median, worst)" "$(awk -F'[ ,;]+' 'NR == 1 { print $6 " ms, " $9 " ms" }' "$WORK/notes")"
row "note onset error in a melody (median, worst)" "$(awk -F'[ ,;]+' 'NR == 1 { print $14 " ms, " $17 " ms" }' "$WORK/notes")"
