#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound server goes away while the alarm rings and comes back: the alarm
# keeps its pace without the server, nothing blocks or crashes, and the
# melody sounds again once the server is back.
source "$(dirname "$0")/lib.sh"
PLAYER="${PLAYER:?path to play_presets}"
start_sound
sleep 1
start=$(date +%s%N)
"$PLAYER" ring 9 > "$WORK/ring.txt" &
player=$!
PIDS+=($player)
sleep 2
pactl exit
sleep 2.5
start_sound
parecord --latency-msec=10 --device=nullsink.monitor --file-format=wav --rate=44100 \
  --channels=1 --format=s16le "$WORK/rec.wav" &
recorder=$!
PIDS+=($recorder)
wait "$player" || fail "the player failed: $(cat "$WORK/ring.txt")"
took=$(( ($(date +%s%N) - start) / 1000000 ))
sleep 1
kill -INT "$recorder"; wait "$recorder" 2>/dev/null || true
echo "rang for ${took} ms with the server gone for 2.5 s"
[ "$took" -lt 11000 ] || fail "the alarm lost its pace: ${took} ms for 9 s"
python3 "$(dirname "$0")/analyse_sound.py" "$WORK/rec.wav" > "$WORK/notes.json"
python3 - "$WORK/notes.json" <<'PY'
import json, sys
notes = json.load(open(sys.argv[1]))
melody = [932, 988, 1046]
passes = sum(1 for i in range(len(notes) - 2)
             if all(abs(notes[i + k]["frequency"] - f) / f < 0.01 for k, f in enumerate(melody)))
print(f"{passes} passes of the melody after the server came back")
if passes < 1:
    sys.exit("FAIL: no sound after the server came back")
PY
echo PASS
