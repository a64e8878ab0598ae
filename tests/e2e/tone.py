#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a sine tone as a 16-bit mono WAV file: tone.py OUT.wav HERTZ SECONDS"""
import math
import struct
import sys
import wave

RATE = 44100
AMPLITUDE = 8000  # a quarter of full scale, as music plays


def main():
    path, hertz, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(AMPLITUDE * math.sin(2 * math.pi * hertz * i / RATE)))
                                 for i in range(int(RATE * seconds))))


if __name__ == "__main__":
    main()
