#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The reminder's melody in a recording, measured against its plan: a pass
every 1.3 s of three 100 ms notes, 932, 988 and 1046 Hz.

    melody_timing.py write RATE SECONDS OUT.wav
        the melody as a sound file, as the program would play it, for a
        player of files (paplay) to play beside it: the control
    melody_timing.py passes REC.wav
        each pass's and each note's error from its planned place, the plan
        being the passes' own median phase: "key value" lines
    melody_timing.py first-sound REC.wav SECOND...
        how long after each alarm's second (since the epoch) its first note
        sounded, a line each; REC.wav.start places the recording in time
    melody_timing.py pass-starts REC.wav
        when each whole pass began, in seconds since the epoch, a line each
"""
import os
import statistics
import struct
import sys
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from analyse_sound import ALARM_MELODY, ALARM_PERIOD_MS, SILENCE, alarm_passes, load, notes_of  # noqa: E402

NOTE_MS = 100
LEVEL = 9000  # the program's own wave's level


def write(rate, seconds, path):
    frames = bytearray()
    for _ in range(int(seconds * 1000 // ALARM_PERIOD_MS)):
        for frequency in ALARM_MELODY:
            for i in range(rate * NOTE_MS // 1000):
                high = (2 * i * frequency // rate) % 2 == 0
                frames += struct.pack("<h", LEVEL if high else -LEVEL)
        frames += bytes(2 * rate * (ALARM_PERIOD_MS - NOTE_MS * len(ALARM_MELODY)) // 1000)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def passes(path):
    notes = notes_of(path)
    starts = alarm_passes(notes)
    if len(starts) < 2:
        sys.exit(f"only {len(starts)} passes of the melody in {path}")
    first = notes[starts[0]]["start_ms"]
    number = [round((notes[i]["start_ms"] - first) / ALARM_PERIOD_MS) for i in starts]
    phase = statistics.median(notes[i]["start_ms"] - k * ALARM_PERIOD_MS for i, k in zip(starts, number))
    pass_errors, note_errors, length_errors = [], [], []
    for i, k in zip(starts, number):
        planned = phase + k * ALARM_PERIOD_MS
        pass_errors.append(notes[i]["start_ms"] - planned)
        for j in range(len(ALARM_MELODY)):
            note = notes[i + j]
            note_errors.append(note["start_ms"] - planned - j * NOTE_MS)
            note_errors.append(note["start_ms"] + note["length_ms"] - planned - (j + 1) * NOTE_MS)
            length_errors.append(note["length_ms"] - NOTE_MS)
    # A pass the recording holds the wrong number of times (lost, or two on
    # one place) is the worst error of all.
    lost = number[-1] + 1 - len(set(number))
    print(f"passes {len(starts)}")
    print(f"lost {lost}")
    for name, errors in (("pass", pass_errors), ("note", note_errors), ("length", length_errors)):
        magnitudes = [abs(e) for e in errors]
        print(f"{name}.median {statistics.median(magnitudes):.1f}")
        print(f"{name}.worst {max(magnitudes):.1f}")


def recording_start(path):
    with open(path + ".start") as moment:
        return float(moment.read())


def pass_starts(path):
    notes = notes_of(path)
    start = recording_start(path)
    for i in alarm_passes(notes):
        print(f"{start + notes[i]['start_ms'] / 1000:.3f}")


def first_sound(path, seconds):
    rate, samples = load(path)
    start = recording_start(path)
    for second in seconds:
        due = round((second - start) * rate)
        heard = next((i for i in range(max(due, 0), len(samples)) if abs(samples[i]) >= SILENCE), None)
        print("none" if heard is None else round((heard - due) * 1000 / rate))


def main():
    command = sys.argv[1]
    if command == "write":
        write(int(sys.argv[2]), float(sys.argv[3]), sys.argv[4])
    elif command == "passes":
        passes(sys.argv[2])
    elif command == "pass-starts":
        pass_starts(sys.argv[2])
    elif command == "first-sound":
        first_sound(sys.argv[2], [float(s) for s in sys.argv[3:]])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
