#!/bin/bash
# A person arms message mode a few seconds ahead; the reminder window comes
# up and the speaker plays the three notes again and again until the person
# turns the alarm off, by a click or by moving the focus with the keyboard.
# The sound server's output is recorded and every note is checked.
source "$(dirname "$0")/lib.sh"
dismiss="${1:-click}"
start_x
start_sound
parecord --latency-msec=10 --device=nullsink.monitor --file-format=wav --rate=44100 \
  --channels=1 --format=s16le "$WORK/rec.wav" &
RECORDER=$!
PIDS+=($RECORDER)

start_program
type_alarm_time 3 >/dev/null
click_in_main 46 56   # "Pokaz komunikatu"
click_in_main 292 23  # "OK"
reminder=$(wait_for_window "^Przypominam$" 8)
sleep 4.2
if [ "$dismiss" = click ]; then
  x=$(xwininfo -id "$reminder" | awk '/Absolute upper-left X/ { print $4 }')
  y=$(xwininfo -id "$reminder" | awk '/Absolute upper-left Y/ { print $4 }')
  h=$(xwininfo -id "$reminder" | awk '/Height/ { print $2 }')
  xdotool mousemove $((x + 244)) $((y + h - 21)) click 1
else
  xdotool key Tab
fi
wait_for_exit 5
echo "program ended ${EXIT_MS} ms after the dismissal"
[ "$EXIT_MS" -lt 1500 ] || fail "the program took ${EXIT_MS} ms to end"
sleep 0.3
kill -INT "$RECORDER"
wait "$RECORDER" 2>/dev/null || true

python3 "$(dirname "$0")/analyse_sound.py" "$WORK/rec.wav" > "$WORK/notes.json"
python3 - "$WORK/notes.json" <<'PY'
import json, statistics, sys
notes = json.load(open(sys.argv[1]))
melody = [932, 988, 1046]
passes = [i for i in range(len(notes) - 2)
          if all(abs(notes[i + k]["frequency"] - f) / f < 0.01 for k, f in enumerate(melody))]
if len(passes) < 3:
    sys.exit(f"FAIL: {len(passes)} passes of the melody in {len(notes)} notes: {notes}")
for i in passes:
    for k in range(3):
        n = notes[i + k]
        if abs(n["length_ms"] - 100) > 5:
            sys.exit(f"FAIL: note {n} should last 100 ms")
starts = [notes[i]["start_ms"] for i in passes]
periods = [b - a for a, b in zip(starts, starts[1:])]
print(f"{len(passes)} passes; period {statistics.mean(periods):.1f} ms, spread {max(periods) - min(periods):.1f} ms")
if any(abs(p - 1300) > 30 for p in periods):
    sys.exit(f"FAIL: pass periods {periods}")
stray = len(notes) - 3 * len(passes)
if stray:
    sys.exit(f"FAIL: {stray} notes outside the melody")
PY
echo PASS
