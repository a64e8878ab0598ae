#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What processes cost over a series, as an outside measurer counts it.

cost_sampler.py SECONDS PID...   prints "CPU_PERCENT SWITCHES_PER_SECOND"
                                 for the processes together

CPU is the processes' user and system time (the kernel keeps the time of
threads that ended in their process's own). Switches are every thread's
voluntary and nonvoluntary context switches, which the kernel keeps per
thread and forgets with it: threads are read every quarter second, so a
thread that ends within the series keeps what it had done until its last
reading.
"""
import os
import sys
import time

PERIOD = 0.25
HZ = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def thread_switches(pid):
    """Each live thread's switches so far, by thread id."""
    counts = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return counts
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as status:
                counts[(pid, tid)] = sum(int(line.split()[1]) for line in status
                                         if line.startswith(("voluntary_ctxt_switches",
                                                             "nonvoluntary_ctxt_switches")))
        except (FileNotFoundError, ProcessLookupError):
            pass
    return counts


def main():
    seconds = float(sys.argv[1])
    pids = sys.argv[2:]
    cpu_before = sum(cpu_ticks(pid) for pid in pids)
    first = {}
    for pid in pids:
        first.update(thread_switches(pid))
    last = dict(first)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(min(PERIOD, max(0.0, end - time.monotonic())))
        for pid in pids:
            last.update(thread_switches(pid))
    cpu = sum(cpu_ticks(pid) for pid in pids) - cpu_before
    # A thread born within the series counts from nothing.
    switches = sum(count - first.get(key, 0) for key, count in last.items())
    print(f"{100 * cpu / HZ / seconds:.3f} {switches / seconds:.2f}")


main()
