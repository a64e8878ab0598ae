#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A person arms message mode a few seconds ahead; the reminder window comes
# up and the speaker plays the three notes again and again until the person
# turns the alarm off, by a click or by moving the focus with the keyboard.
# The sound is recorded and every note is checked.
#
# Conditions a user's desktop may have:
#   no-window-manager   a bare X server: nobody hands out the keyboard focus
#   no-sound-server     no sound server at all: the reminder and its
#                       dismissal work the same, silently
#   late-sound-server   no sound server when the program starts; it comes up
#                       while the alarm rings, and the melody is heard from then
#                       on, also where the console's speaker answered first
#                       (for root, as this test runs)
#   second-player       another program plays sound all the time
source "$(dirname "$0")/lib.sh"
dismiss="${1:-click}"
condition="${2:-}"
min_passes=3
partial_start=no
settle_ms=0

# Records the null sink, or with a stream index only that stream.
start_recorder() { # [STREAM]
  local source=(--device=nullsink.monitor)
  [ -n "${1:-}" ] && source+=(--monitor-stream="$1")
  parecord --latency-msec=10 "${source[@]}" --file-format=wav --rate=44100 \
    --channels=1 --format=s16le "$WORK/rec.wav" &
  RECORDER=$!
  PIDS+=($RECORDER)
}

program_stream() {
  pactl list sink-inputs | awk -v pid="$PROGRAM" '
    /^Sink Input #/ { index_ = substr($3, 2) }
    $0 ~ "application.process.id = \"" pid "\"" { print index_; exit }'
}

# Where the machine's console could beep (as root on a virtual terminal),
# the program would pick it when no sound server answers; hiding it stands
# for the usual desktop user, who may not use the console.
launch_without_console() {
  [ -w /dev/tty0 ] || return 0
  cat > "$WORK/without-console" <<SH
#!/bin/sh
exec unshare -m sh -c 'mount --bind /dev/null /dev/tty0 && exec "\$0"' "$GODZINARZ"
SH
  chmod +x "$WORK/without-console"
  GODZINARZ="$WORK/without-console"
}

# Points the program at where start_sound will put the server, not there yet.
point_at_later_sound_server() {
  export PULSE_RUNTIME_PATH="$WORK/pulse" PULSE_SERVER="unix:$WORK/pulse/native"
}

case "$condition" in
  "")
    start_x; start_sound; start_recorder; start_program ;;
  no-window-manager)
    start_x 1280x800 --no-wm; start_sound; start_recorder; start_program
    click_in_main 132 77 ;;  # into the time field, as nothing focuses the window
  no-sound-server)
    start_x; point_at_later_sound_server; launch_without_console; start_program ;;
  late-sound-server)
    start_x; point_at_later_sound_server; start_program
    # A sound server that has just come up, with a recorder just attached,
    # holds playback back now and then for its first two seconds.
    min_passes=1 partial_start=yes settle_ms=2500 ;;
  second-player)
    start_x; start_sound
    python3 - "$WORK/other.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1); out.setsampwidth(2); out.setframerate(44100)
    out.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * 440 * i / 44100)))
                             for i in range(44100 * 30)))
PY
    paplay "$WORK/other.wav" &
    OTHER=$!
    PIDS+=($OTHER)
    start_program
    # The program's stream exists only while it plays: it is recorded from
    # its first note on, so the first pass may be heard only in part.
    partial_start=yes
    min_passes=2 ;;
  *) fail "unknown condition $condition" ;;
esac

type_alarm_time 4 >/dev/null
click_in_main 46 56   # "Pokaz komunikatu"
click_in_main 292 23  # "OK"
reminder=$(wait_for_window "^Przypominam$" 8)
if [ "$condition" = second-player ]; then
  for _ in $(seq 100); do [ -n "$(program_stream)" ] && break; sleep 0.02; done
  [ -n "$(program_stream)" ] || fail "the program plays no stream"
  start_recorder "$(program_stream)"
fi
if [ "$condition" = late-sound-server ]; then
  sleep 1.5
  start_sound
  start_recorder
  sleep 2
fi
sleep 4.2
if [ "$condition" = second-player ]; then
  [ "$(pactl list short sink-inputs | wc -l)" -ge 2 ] || fail "the two programs did not play together"
  kill -0 "$OTHER" || fail "the other program stopped playing"
fi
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
# The alarm ends with the rest it is in (up to 1.3 s); the leak check of a
# sanitized build adds a few hundred milliseconds to the exit.
[ "$EXIT_MS" -lt 2000 ] || fail "the program took ${EXIT_MS} ms to end"
[ -n "${RECORDER:-}" ] || { echo PASS; exit 0; }
sleep 0.3
kill -INT "$RECORDER" 2>/dev/null || true  # a stream's recorder ends with the stream
wait "$RECORDER" 2>/dev/null || true

python3 "$(dirname "$0")/analyse_sound.py" "$WORK/rec.wav" > "$WORK/notes.json"
python3 - "$WORK/notes.json" "$min_passes" "$partial_start" "$settle_ms" "$(dirname "$0")" <<'PY'
import json, statistics, sys
sys.path.insert(0, sys.argv[5])
from analyse_sound import wrong_lengths
min_passes, partial_start, settle_ms = int(sys.argv[2]), sys.argv[3] == "yes", float(sys.argv[4])
notes = [n for n in json.load(open(sys.argv[1])) if n["start_ms"] >= settle_ms]
melody = [932, 988, 1046]
REST_MS = 500  # the shortest rest between passes is 1000 ms
lead = []
if partial_start:
    # Sound that comes up mid-pass starts with what is left of that pass:
    # the notes before the first rest, cut short at their front.
    rests = [i for i in range(1, len(notes))
             if notes[i]["start_ms"] - notes[i - 1]["start_ms"] - notes[i - 1]["length_ms"] > REST_MS]
    if rests and notes[0]["start_ms"] - settle_ms < REST_MS:
        lead, notes = notes[:rests[0]], notes[rests[0]:]
    if len(lead) > 3 or not all(
            n["length_ms"] < 105 and any(abs(n["frequency"] - f) / f < 0.01 for f in melody)
            for n in lead):
        sys.exit(f"FAIL: the sound began with notes outside the melody: {lead}")
passes = [i for i in range(len(notes) - 2)
          if all(abs(notes[i + k]["frequency"] - f) / f < 0.01 for k, f in enumerate(melody))]
if len(passes) < min_passes:
    sys.exit(f"FAIL: {len(passes)} passes of the melody in {len(notes)} notes: {notes}")
wrong, allowed = wrong_lengths([(notes[i + k], notes[i + k]["length_ms"] - 100)
                                for i in passes for k in range(3)])
if wrong:
    sys.exit(f"FAIL: notes {[note for note, _ in wrong]} should last 100 ms")
if allowed:
    print(f"one note off by a stall: {allowed[0][0]}")
starts = [notes[i]["start_ms"] for i in passes]
periods = [b - a for a, b in zip(starts, starts[1:])]
if periods:
    print(f"{len(passes)} passes; period {statistics.mean(periods):.1f} ms, spread {max(periods) - min(periods):.1f} ms")
if any(abs(p - 1300) > 30 for p in periods):
    sys.exit(f"FAIL: pass periods {periods}")
stray = notes[:passes[0]] + notes[passes[-1] + 3:]
stray += [n for a, b in zip(passes, passes[1:]) for n in notes[a + 3:b]]
if stray:
    sys.exit(f"FAIL: notes outside the melody: {stray}")
PY
echo PASS
