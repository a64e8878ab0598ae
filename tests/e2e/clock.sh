#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program under a faked wall clock (libfaketime): a person chooses a
# program in file mode, sets the alarm time and presses OK while the clock
# stands just before it, or is moved while the alarm is armed.
# Usage: clock.sh TZ START ALARM JUMP EXPECT
#   START   local time the clock shows at start, "YYYY-MM-DD HH:MM:SS"
#   ALARM   alarm time typed, HHMMSS
#   JUMP    seconds the clock is moved 2 s after arming (0: not moved)
#   EXPECT  local time the program must run at, a prefix of "YYYY-MM-DD HH:MM:SS",
#           or "never" for an alarm that must not fire in the next 8 s
source "$(dirname "$0")/lib.sh"
export TZ="$1"
start="$2" alarm="$3" jump="$4" expect="$5"
start_x

printf '#!/bin/sh\ndate "+%%Y-%%m-%%d %%H:%%M:%%S.%%N" >> "%s/ran"\n' "$WORK" > "$WORK/budzik"
chmod +x "$WORK/budzik"

offset=$(( $(date -d "$start" +%s) - $(date +%s) ))
printf '%+d\n' "$offset" > "$WORK/clock"
# AddressSanitizer wants to be the first library loaded; libfaketime comes first here.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
FAKETIME_TIMESTAMP_FILE="$WORK/clock" FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
  LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
  "$GODZINARZ" >"$WORK/program.log" 2>&1 &
PROGRAM=$!
PIDS+=($PROGRAM)
MAIN=$(wait_for_window "^Godzinarz wer. 1.1$" 15)
wait_for_keyboard
type_text "$alarm"
click_open
dialog=$(wait_for_window "^Otwarcie pliku wykonywalnego$" 20)
type_text "$WORK/budzik"
sleep 0.3
xdotool key Return
wait_gone "$dialog"
click_ok
if [ "$jump" != 0 ]; then
  sleep 2
  printf '%+d\n' "$((offset + jump))" > "$WORK/clock"
fi

if [ "$expect" = never ]; then
  sleep 8
  [ ! -f "$WORK/ran" ] || fail "fired at $(cat "$WORK/ran")"
  kill "$PROGRAM"
  echo PASS
  exit 0
fi
wait_for_exit 20
[ -f "$WORK/ran" ] || fail "the program was not run"
[ "$(wc -l < "$WORK/ran")" -eq 1 ] || fail "run more than once: $(cat "$WORK/ran")"
ran=$(cat "$WORK/ran")
echo "expected $expect, ran at $ran"
case "$ran" in "$expect"*) ;; *) fail "ran at $ran, not at $expect" ;; esac
echo PASS
