#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Records a sink's monitor into a WAV file and notes when the sink played
its first sample, by the wall clock, so that any sample of the recording can
be placed in time.

A reader on a busy machine gets each chunk late, never early: the sink's
clock started at the least (arrival - samples so far / rate) over the
chunks, which the chunk read soonest after it was played comes closest to.

    stamped_recorder.py DEVICE RATE OUT.wav     until SIGINT or SIGTERM;
                                                 OUT.wav.start holds the moment
"""
import os
import signal
import subprocess
import sys
import time
import wave

device, rate, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
reader = subprocess.Popen(["parec", "--raw", f"--device={device}", f"--rate={rate}", "--channels=1",
                           "--format=s16le", "--latency-msec=20"], stdout=subprocess.PIPE)
stopping = False


def stop(*_):
    global stopping
    stopping = True


signal.signal(signal.SIGINT, stop)
signal.signal(signal.SIGTERM, stop)
samples = 0
start = float("inf")
with wave.open(out, "wb") as recording:
    recording.setnchannels(1)
    recording.setsampwidth(2)
    recording.setframerate(rate)
    pending = b""
    while not stopping:
        try:
            chunk = os.read(reader.stdout.fileno(), 65536)
        except InterruptedError:
            continue
        arrived = time.time()
        if not chunk:
            break
        pending += chunk
        whole = len(pending) // 2 * 2
        recording.writeframes(pending[:whole])
        samples += whole // 2
        pending = pending[whole:]
        start = min(start, arrived - samples / rate)
reader.terminate()
reader.wait()
with open(out + ".start", "w") as moment:
    moment.write(f"{start:.6f}\n")
