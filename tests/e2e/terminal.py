#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A terminal window that runs a program, as a person starts one.

terminal.py PIDFILE PROGRAM [ARGUMENTS...]

The program runs on a terminal of its own (it leads the terminal's session),
its process number written to PIDFILE. SIGUSR1 closes the terminal as a
person closes its window: the program is hung up. Ends with the program's
exit status (128 plus the signal's number when a signal ended it).
"""
import os
import pty
import signal
import sys


class Closed(Exception):
    pass


def close_window(*_):
    raise Closed


signal.signal(signal.SIGUSR1, close_window)
pid, terminal = pty.fork()
if pid == 0:
    os.execvp(sys.argv[2], sys.argv[2:])
with open(sys.argv[1], "w") as pidfile:
    pidfile.write(f"{pid}\n")
# What the program writes is read, as a terminal does, so that it never
# waits for room on the terminal.
try:
    while os.read(terminal, 4096):
        pass
except (Closed, OSError):  # OSError: the program closed its terminal
    pass
os.close(terminal)
signal.signal(signal.SIGUSR1, signal.SIG_IGN)
_, status = os.waitpid(pid, 0)
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
