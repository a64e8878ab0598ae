#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The preset melodies, played through the real sound server and recorded
# from its monitor: each note's frequency within 1 %, its length within 5 ms,
# and the rests silent. "presets" plays every one; "stalled" a melody whose
# player is held up 300 ms inside a note, which sounds unmoved. With "alsa",
# through ALSA's default device instead of the server. KEEP names a folder
# for the recording and the table.
source "$(dirname "$0")/message_mode_lib.sh"
PLAYER="${PLAYER:?path to play_presets}"
MODE="${1:?presets or stalled}"
start_sound
[ "${2:-}" = alsa ] && use_alsa_default_device

record_and_compare() {
  start_recorder
  # A recorder that has just attached holds the null sink back for a moment.
  sleep 2
  "${LAUNCH[@]}" "$PLAYER" "$MODE" > "$WORK/table.txt"
  # The recorder is behind the sound server; its tail needs time to arrive.
  sleep 1.5
  kill -INT "$RECORDER"
  wait "$RECORDER" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then cp "$WORK/rec.wav" "$WORK/table.txt" "$KEEP"; fi
  python3 "$(dirname "$0")/compare_notes.py" "$WORK/table.txt" "$WORK/rec.wav"
}

# On two shared cores a stall now and then stretches a note; a recording may
# have one such note, and one failing recording in two is tolerated, not two.
record_and_compare || { echo "again:"; record_and_compare; }
