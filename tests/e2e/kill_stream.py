#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Ends a playback stream on the sound server, as the server itself may:
kill_stream.py INDEX (pactl has no such command)."""
import ctypes
import sys

READY, FAILED, TERMINATED = 4, 5, 6  # pa_context_state
RUNNING = 0  # pa_operation_state


def main():
    pulse = ctypes.CDLL("libpulse.so.0")
    p = ctypes.c_void_p
    for name, result, arguments in [
        ("pa_mainloop_new", p, []),
        ("pa_mainloop_get_api", p, [p]),
        ("pa_mainloop_iterate", ctypes.c_int, [p, ctypes.c_int, p]),
        ("pa_context_new", p, [p, ctypes.c_char_p]),
        ("pa_context_connect", ctypes.c_int, [p, ctypes.c_char_p, ctypes.c_int, p]),
        ("pa_context_get_state", ctypes.c_int, [p]),
        ("pa_context_kill_sink_input", p, [p, ctypes.c_uint32, p, p]),
        ("pa_operation_get_state", ctypes.c_int, [p]),
    ]:
        function = getattr(pulse, name)
        function.restype, function.argtypes = result, arguments
    loop = pulse.pa_mainloop_new()
    context = pulse.pa_context_new(pulse.pa_mainloop_get_api(loop), b"kill_stream")
    pulse.pa_context_connect(context, None, 0, None)
    while pulse.pa_context_get_state(context) not in (READY, FAILED, TERMINATED):
        pulse.pa_mainloop_iterate(loop, 1, None)
    if pulse.pa_context_get_state(context) != READY:
        sys.exit("kill_stream.py: no sound server")
    operation = pulse.pa_context_kill_sink_input(context, int(sys.argv[1]), None, None)
    while pulse.pa_operation_get_state(operation) == RUNNING:
        pulse.pa_mainloop_iterate(loop, 1, None)


if __name__ == "__main__":
    main()
