#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How late the real program acts after its second begins, over a number of
# alarms armed as a person arms them: in file mode when the chosen program
# starts, in message mode when the reminder is mapped and when its first
# note comes out of the sound server, or out of ALSA's default device where
# no server answers the program. Usage: bash bench/firing.sh [build folder]
set -euo pipefail
source "$(dirname "$0")/prepare.sh"
install_and_build
source "$ROOT/tests/e2e/lib.sh"
ROUNDS=15
# A sample this far from silence is the first note's.
SOUNDING=1000

ms_after() { awk -v t="$1" -v s="$2" 'BEGIN { printf "%d\n", (t - s) * 1000 }'; }

start_x
start_sound
# Window maps, as the X server reports them, with the moment they came.
(xev -root -event substructure | while IFS= read -r line; do
   case "$line" in MapNotify*) date +%s.%N ;; esac
 done) >> "$WORK/maps" &
PIDS+=($!)
start_recorder
# A recorder that has just attached holds the null sink back for a moment.
sleep 2

# The chosen program notes when it started, beside itself, in a folder
# whose name has a space, as a person's documents may.
started="$WORK/files/moje programy/started_at"
mkdir -p "$(dirname "$started")"
cp "$BUILD/started_at" "$started"

file_mode_round() {
  rm -f "$started.ran"
  start_program
  local target
  target=$(type_alarm_time 3)
  xdotool key alt+w
  local dialog
  dialog=$(wait_for_window "^Otwarcie pliku wykonywalnego$")
  type_text "$started"
  sleep 0.3
  xdotool key Return
  wait_gone "$dialog"
  click_ok
  wait_for_exit 10
  ms_after "$(cat "$started.ran")" "$target" >> "$WORK/file"
}

# The recording's sample at a moment: its length now, and the rate since.
recording_mark() {
  echo "$(date +%s.%N) $(stat -c %s "$WORK/rec.wav")"
}

message_mode_round() { # FILE for the first note's delay
  start_program
  local target mark reminder
  target=$(type_alarm_time 3)
  click_message_mode
  click_ok
  : > "$WORK/maps"
  sleep 1.5
  mark=$(recording_mark)
  reminder=$(wait_for_window "^Przypominam$" 6)
  ms_after "$(head -1 "$WORK/maps")" "$target" >> "$WORK/mapped"
  sleep 1
  python3 - "$WORK/rec.wav" "$mark" "$target" "$SOUNDING" >> "$WORK/$1" <<'PY'
import struct, sys
path, (at, size), target, sounding = sys.argv[1], sys.argv[2].split(), float(sys.argv[3]), int(sys.argv[4])
data = open(path, "rb").read()[44:]
samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
due = (int(size) - 44) // 2 + round((target - float(at)) * 44100)
first = next(i for i in range(max(due, 0), len(samples)) if abs(samples[i]) > sounding)
print(round((first - due) * 1000 / 44100))
PY
  click_dismiss "$reminder"
  wait_for_exit 5
}

# Where no sound server answers the program: ALSA's default device, here
# the pulse plugin aimed at the recorded server, the program's own server
# address pointing nowhere.
mkdir -p "$WORK/alsa-home"
printf 'pcm.!default { type pulse; server "%s" }\nctl.!default { type pulse; server "%s" }\n' \
  "$PULSE_SERVER" "$PULSE_SERVER" > "$WORK/alsa-home/.asoundrc"
alsa_round() {
  LAUNCH=(env HOME="$WORK/alsa-home" PULSE_SERVER="unix:$WORK/no-server/native")
  message_mode_round alsa
  LAUNCH=()
}

for _ in $(seq "$ROUNDS"); do
  file_mode_round
  message_mode_round sound
  alsa_round
done

echo "Machine: $(nproc) cores, $(uname -sr); $ROUNDS alarms of each kind, load average $(cut -d' ' -f1 /proc/loadavg)"
echo
echo "| after the alarm's second begins | median / 95th percentile / worst |"
echo "|---|---|"
echo "| file mode: the chosen program runs | $(percentiles "$WORK/file") |"
echo "| message mode: the reminder is mapped | $(percentiles "$WORK/mapped") |"
echo "| message mode: its first note comes from the sound server | $(percentiles "$WORK/sound") |"
echo "| message mode, no server answering: its first note comes from ALSA's default device | $(percentiles "$WORK/alsa") |"
