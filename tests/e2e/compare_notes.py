#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a recording of the melodies against their table, note by note.

Usage: compare_notes.py TABLE RECORDING.wav

Each line of TABLE is one melody as frequency/duration pairs (frequency 1 is
a rest).  Rests and the pauses between melodies are silence in the
recording, so the sounded spans come in the table's order: one span for each
run of notes without a rest.  Inside a span the square wave's half-periods
tell the notes apart; a tone change always starts a fresh half-period, so a
note ends at the zero crossing after which the half-periods no longer fit it.
Fails when a frequency is off by 1 % or a length by 5 ms, or a rest sounds;
one note stretched by up to 30 ms is allowed, as a stall of a shared machine
does that now and then.
"""
import statistics
import sys

from analyse_sound import crossings, load, sounded_spans, wrong_lengths


def runs_of_notes(melody):
    runs, current = [], []
    for frequency, duration in melody:
        if frequency == 1:
            if current:
                runs.append(current)
            current = []
        else:
            current.append((frequency, duration))
    if current:
        runs.append(current)
    return runs


def split_span(rate, samples, begin, end, notes):
    """Returns (start, stop, measured frequency) for each expected note.

    Each half-period between zero crossings is given to one note, in order,
    so that the half-periods differ least from their notes' (a monotone
    segmentation, found by dynamic programming): single half-periods rounded
    to samples can fit two neighbouring notes, a whole note cannot.
    """
    marks = [begin] + crossings(samples, begin, end) + [end]
    intervals = [b - a for a, b in zip(marks, marks[1:])]
    halves = [rate / (2 * frequency) for frequency, _ in notes]
    count, n = len(intervals), len(notes)
    if count < n:
        return [(begin, begin, 0)] * n
    inf = float("inf")
    cost = [[inf] * n for _ in range(count)]
    came = [[0] * n for _ in range(count)]
    cost[0][0] = abs(intervals[0] / halves[0] - 1)
    for i in range(1, count):
        for j in range(min(i + 1, n)):
            stay, advance = cost[i - 1][j], cost[i - 1][j - 1] if j else inf
            came[i][j] = j if stay <= advance else j - 1
            cost[i][j] = min(stay, advance) + abs(intervals[i] / halves[j] - 1)
    owner, j = [0] * count, n - 1
    for i in range(count - 1, -1, -1):
        owner[i] = j
        j = came[i][j]
    measured = []
    for j in range(n):
        mine = [i for i in range(count) if owner[i] == j]
        inner = mine[1:-1] if len(mine) > 2 else mine
        span = marks[inner[-1] + 1] - marks[inner[0]]
        freq = rate * len(inner) / 2 / span if span else 0
        measured.append((marks[mine[0]], marks[mine[-1] + 1], freq))
    return measured


def main():
    table = [[tuple(int(x) for x in note.split("/")) for note in line.split()]
             for line in open(sys.argv[1]) if line.strip()]
    rate, samples = load(sys.argv[2])
    spans = sounded_spans(rate, samples)
    expected_runs = [run for melody in table for run in runs_of_notes(melody)]
    failures, lengths, onset_errors = [], [], []
    if len(spans) != len(expected_runs):
        failures.append(f"{len(spans)} sounded spans for {len(expected_runs)} runs of notes")
    run_index = 0
    for number, melody in enumerate(table):
        melody_start, at = None, 0
        for run in runs_of_notes(melody):
            if run_index >= len(spans):
                break
            begin, end = spans[run_index]
            run_index += 1
            # Time from the melody's start to this run in the table.
            while melody[at][0] == 1 or melody[at] != run[0]:
                at += 1
            offset = sum(duration for _, duration in melody[:at])
            at += len(run)
            for (frequency, duration), (start, stop, freq) in zip(run, split_span(rate, samples, begin, end, run)):
                start_ms, length_ms = start * 1000 / rate, (stop - start) * 1000 / rate
                if melody_start is None:
                    melody_start = start_ms - offset
                onset_errors.append(start_ms - melody_start - offset)
                lengths.append((f"melody {number}: {frequency}/{duration} lasted {length_ms:.1f} ms",
                                length_ms - duration))
                offset += duration
                if abs(freq - frequency) / frequency > 0.01:
                    failures.append(f"melody {number}: {frequency} Hz sounded at {freq:.1f} Hz")

    def describe(name, errors):
        sizes = [abs(e) for e in errors] or [0]
        return f"{name} error median {statistics.median(sizes):.2f} ms, worst {max(sizes):.2f} ms"

    length_errors = [error for _, error in lengths]
    print(f"{len(length_errors)} notes; {describe('length', length_errors)}; "
          f"{describe('onset', onset_errors)} (from each melody's first note)")
    wrong, allowed = wrong_lengths(lengths)
    failures += [note for note, _ in wrong]
    if allowed:
        print(f"allowed: {allowed[0][0]}")
    if failures:
        print("FAIL: " + "; ".join(failures[:10]))
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
