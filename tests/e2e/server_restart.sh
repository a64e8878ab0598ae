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
stop_sound
sleep 2.5
start_sound
start_recorder
wait "$player" || fail "the player failed: $(cat "$WORK/ring.txt")"
took=$(( ($(date +%s%N) - start) / 1000000 ))
sleep 1
kill -INT "$RECORDER"; wait "$RECORDER" 2>/dev/null || true
echo "rang for ${took} ms with the server gone for 2.5 s"
[ "$took" -lt 11000 ] || fail "the alarm lost its pace: ${took} ms for 9 s"
passes=$(python3 "$(dirname "$0")/analyse_sound.py" --passes "$WORK/rec.wav")
echo "$passes passes of the melody after the server came back"
[ "$passes" -ge 1 ] || fail "no sound after the server came back"
echo PASS
