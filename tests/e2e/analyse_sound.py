#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds the notes in a recording of the speaker and checks them.

The recording is 16-bit mono.  Sound is where the square wave is; a note ends
where the wave's frequency changes or silence begins.  Frequencies are measured
by counting zero crossings, which a square wave makes exactly twice a period.
"""
import json
import sys
import wave

SILENCE = 800        # sample magnitude below which the speaker is off
GAP_MS = 3           # shorter silences are inside a note
LENGTH_MS = 5        # how far a note's length may be off
STALL_MS = 30        # how far one note in a recording may be off


def load(path):
    with wave.open(path) as recording:
        rate = recording.getframerate()
        raw = recording.readframes(recording.getnframes())
    samples = [int.from_bytes(raw[i:i + 2], "little", signed=True) for i in range(0, len(raw), 2)]
    return rate, samples


def sounded_spans(rate, samples):
    gap = rate * GAP_MS // 1000
    spans, start, quiet = [], None, 0
    for i, value in enumerate(samples):
        if abs(value) >= SILENCE:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet > gap:
                spans.append((start, i - quiet + 1))
                start, quiet = None, 0
    if start is not None:
        spans.append((start, len(samples)))
    return spans


def crossings(samples, begin, end):
    found = []
    for i in range(begin + 1, end):
        if (samples[i - 1] < 0) != (samples[i] < 0):
            found.append(i)
    return found


def notes_in(rate, samples, begin, end):
    """Splits a sounded span where the period changes by more than 2 %.

    Around a change the average half-period over the crossings before a
    crossing and over those after it differ; the split goes where they
    differ most.
    """
    marks = crossings(samples, begin, end)
    window = 6
    difference = [0.0] * len(marks)
    for k in range(window, len(marks) - window):
        before = (marks[k] - marks[k - window]) / window
        after = (marks[k + window] - marks[k]) / window
        difference[k] = abs(after - before) / before
    splits, k = [], 0
    while k < len(marks):
        if difference[k] > 0.02:
            region_end = k
            while region_end + 1 < len(marks) and difference[region_end + 1] > 0.02:
                region_end += 1
            splits.append(max(range(k, region_end + 1), key=lambda i: difference[i]))
            k = region_end + 1
        else:
            k += 1
    bounds = [0] + splits + [len(marks) - 1]
    # A dip in the middle of a change can split it twice; the sliver between
    # belongs half to each neighbour.
    i = 1
    while i < len(bounds) - 1:
        if (marks[bounds[i + 1]] - marks[bounds[i]]) * 1000 / rate < 10 and i + 1 < len(bounds) - 1:
            bounds[i:i + 2] = [(bounds[i] + bounds[i + 1]) // 2]
        else:
            i += 1
    result = []
    for a, b in zip(bounds, bounds[1:]):
        start = begin if a == 0 else marks[a]
        stop = end if b == len(marks) - 1 else marks[b]
        halves = b - a
        freq = rate * halves / 2 / (marks[b] - marks[a]) if halves > 0 else 0
        result.append({"start_ms": start * 1000 / rate, "length_ms": (stop - start) * 1000 / rate,
                       "frequency": freq})
    return result


def wrong_lengths(errors):
    """Splits (note, length error in ms) pairs that are off into faults and
    the one allowed: a stall of a shared machine now and then stretches a
    single note, but not by more than STALL_MS and not two notes."""
    off = [(note, error) for note, error in errors if abs(error) > LENGTH_MS]
    if len(off) == 1 and abs(off[0][1]) <= STALL_MS:
        return [], off
    return off, []


def main():
    rate, samples = load(sys.argv[1])
    notes = []
    for begin, end in sounded_spans(rate, samples):
        notes.extend(notes_in(rate, samples, begin, end))
    json.dump(notes, sys.stdout)


if __name__ == "__main__":
    main()
