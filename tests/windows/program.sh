#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program under Wine, in Xvfb under openbox, as a person uses it:
# the main window at the right edge; the help at the top right, closed by
# Escape; a program run at its second; a missing file reported as it is
# chosen; nothing left in the registry by the file dialog; the reminder
# above the others, ended by "Wyłącz alarm" and by its
# accelerator Alt+W; the computer asked to wake for the alarm and kept awake
# while it rings. Skipped (status 77) on a machine
# without Qt for Windows built, which takes an hour: scripts/build-windows-qt.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
BUILD="${1:?build folder for the Windows program}"
if ! bash "$ROOT/scripts/build-windows-qt.sh" --cached-only > /dev/null; then
  echo "SKIP: no Qt for Windows on this machine (bash scripts/build-windows-qt.sh)"
  exit 77
fi
bash "$ROOT/scripts/build-windows.sh" "$BUILD" > /dev/null
x86_64-w64-mingw32-g++-posix -static -O2 -o "$BUILD/leave_trace.exe" "$ROOT/tests/windows/leave_trace.cpp"

export GODZINARZ="$BUILD/run-under-wine"
printf '#!/bin/sh\nexec wine "%s"\n' "$BUILD/Godzinarz.exe" > "$GODZINARZ"
chmod +x "$GODZINARZ"
source "$ROOT/tests/e2e/lib.sh"
export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
start_x 1024x768
wineboot --init > /dev/null 2>&1

# The program places the frame Windows would draw; openbox draws its own.
# Their sides match within a few pixels, but Windows' title bar is as tall as
# Wine makes it (openbox's 18 pixels under Wine 8, 30 under Wine 10): each
# window's top is checked against the other's, and the help's frame, at the
# top of the screen, may lie that much lower.
near() { # A B [PIXELS]
  [ $(($1 - $2)) -le "${3:-4}" ] && [ $(($2 - $1)) -le "${3:-4}" ]
}
TALLER_TITLE_BAR=16

start_program 60
read -r right top <<< "$(frame_right "$MAIN")"
near "$right" 1024 || fail "main window's frame ends at $right"
read -r _ main_y w h <<< "$(window_geometry "$MAIN")"
size="${w}x$h"
[ "$size" = 343x193 ] || fail "main window's client area is $size"
echo "main window 343x193, its frame ending at $right, top $top"

xdotool key alt+p
help=$(wait_for_window "^Pomoc$")
sleep 0.5
read -r right top <<< "$(frame_right "$help")"
read -r _ help_y _ <<< "$(window_geometry "$help")"
near "$right" 1024 && [ "$top" -ge -4 ] && [ "$top" -le $TALLER_TITLE_BAR ] \
  || fail "help window's frame ends at $right, top $top"
near $((main_y - help_y)) 384 8 || fail "main window $((main_y - help_y)) below the help, not 384"
xdotool key Escape
wait_gone "$help"
echo "help at the top right, closed by Escape"

# File mode by keyboard: the time, then four Tabs to the file field, Alt+O.
arm_file() { # WINDOWS_PATH SECONDS_AHEAD
  type_alarm_time "$2" > /dev/null
  type_file_path "$1"
  xdotool key alt+o
}

cp "$BUILD/leave_trace.exe" "$WORK/"
arm_file "$(winepath -w "$WORK/leave_trace.exe")" 3
wait_for_exit 15
for _ in $(seq 100); do [ -f "$WORK/ran" ] && break; sleep 0.1; done
[ -f "$WORK/ran" ] || fail "the chosen program did not run"
echo "file mode ran the program and ended"

start_program 60
arm_file 'C:\nie-ma-takiego.exe' 3
box=$(wait_for_window "^Komunikat˙$" 15)
xdotool key Return
wait_gone "$box"
xdotool key alt+k
wait_for_exit 10
echo "a missing file gave \"Komunikat˙\" at arming"

# Qt's file dialog remembers the folders it visited in the registry, which
# every Qt program of the user shares; the program keeps no settings.
start_program 60
xdotool key alt+w
dialog=$(wait_for_window "^Otwarcie pliku wykonywalnego$" 15)
type_text "$(winepath -w "$WORK/leave_trace.exe")"
xdotool key Return
wait_gone "$dialog"
# The keyboard comes back to the main window a moment after the dialog.
wait_for_keyboard
xdotool key alt+k
wait_for_exit 10
if wine reg query 'HKCU\Software\QtProject' /s > "$WORK/registry" 2>&1; then
  fail "Qt's settings were left in the registry: $(cat "$WORK/registry")"
fi
echo "the file dialog left nothing in the registry"

# Wine's Beep makes no sound and returns at once; its relay trace shows each
# call with its frequency and length.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d 'kernel32.Beep;kernel32.SetThreadExecutionState;kernel32.SetWaitableTimer;kernelbase.SetWaitableTimer;kernel32.CreateWaitableTimerW' /f > /dev/null 2>&1
WINEDEBUG=+timestamp,+relay start_program 60
type_alarm_time 3 > /dev/null
xdotool key shift+Tab Down alt+o
reminder=$(wait_for_window "^Przypominam$" 15)
sleep 1
click_dismiss "$reminder"
wait_for_exit 10
echo "the reminder came up and \"Wyłącz alarm\" ended the program"
python3 - "$WORK/program.log" <<'PY'
import re, sys
calls = [(float(t), int(f, 16), int(d, 16)) for t, f, d in
         re.findall(r"^(\d+\.\d+):\w+:Call KERNEL32\.Beep\((\w+),(\w+)\)", open(sys.argv[1]).read(), re.M)]
melody = [(932, 100), (988, 100), (1046, 100)]
passes = [calls[i:i + 3] for i in range(0, len(calls), 3)]
if len(passes) < 2 or any([(f, d) for _, f, d in p] != melody for p in passes):
    sys.exit(f"FAIL: Beep calls {[(f, d) for _, f, d in calls]}")
# Each pass is followed by the 1000 ms rest before the next.
gaps = [b[0][0] - a[0][0] for a, b in zip(passes, passes[1:])]
if min(gaps) < 0.99:
    sys.exit(f"FAIL: passes {gaps} s apart")
print(f"{len(passes)} passes of Beep(932, 100) Beep(988, 100) Beep(1046, 100), "
      f"{min(gaps):.3f}-{max(gaps):.3f} s apart")
PY
# Armed, a waitable timer set to resume the computer, and the alarm's own
# (not resuming) that the program sleeps on; ringing, the system and display
# required until the alarm is turned off.
python3 - "$WORK/program.log" <<'PY'
import re, sys
calls = re.findall(r"^\d+\.\d+:\w+:Call \w+\.(SetWaitableTimer|SetThreadExecutionState|Beep)\(([^)]*)\)",
                   open(sys.argv[1]).read(), re.M)
order = [(name, args.split(",")) for name, args in calls]
def first(name, test=lambda args: True):
    return next((i for i, (n, args) in enumerate(order) if n == name and test(args)), None)
beeps = [i for i, (n, _) in enumerate(order) if n == "Beep"]
# A BOOL is 32 bits; the relay shows the whole register, whose upper half
# is whatever was left there.
def flag(arg):
    return int(arg, 16) & 0xFFFFFFFF
wake = first("SetWaitableTimer", lambda args: flag(args[5]) == 1)
own = first("SetWaitableTimer", lambda args: flag(args[5]) == 0)
awake = first("SetThreadExecutionState", lambda args: int(args[0], 16) == 0x80000003)
released = first("SetThreadExecutionState", lambda args: int(args[0], 16) == 0x80000000)
if wake is None or wake > beeps[0]:
    sys.exit(f"FAIL: no waitable timer set to resume before the alarm: {order}")
if own is None or own > beeps[0]:
    sys.exit(f"FAIL: the alarm's own timer was not set before the alarm: {order}")
if awake is None or awake > beeps[0] or released is None or released < beeps[-1]:
    sys.exit(f"FAIL: not kept awake from the first note to the end: {order}")
print("armed: a waitable timer that resumes the computer and the alarm's own; ringing: system and display required until the end")
PY

# The button's accelerator ends the alarm as a click does, the focus left
# in the message.
start_program 60
type_alarm_time 3 > /dev/null
xdotool key shift+Tab Down alt+o
wait_for_window "^Przypominam$" 15 > /dev/null
sleep 1
xdotool key alt+w
wait_for_exit 10
echo "Alt+W ended the program ${EXIT_MS} ms after it was pressed"
echo PASS
