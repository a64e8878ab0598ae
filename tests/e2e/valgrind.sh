#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole message-mode alarm under valgrind's memcheck: armed, rung and
# turned off. Any invalid access or use of an uninitialised value, and any
# block of this program's own definitely lost, makes the program end with
# a failure, and the report is shown.
source "$(dirname "$0")/lib.sh"
start_x
start_sound
cat > "$WORK/memcheck" <<SH
#!/bin/sh
exec valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \\
  --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=40 \\
  --child-silent-after-fork=yes --suppressions="$(cd "$(dirname "$0")/.." && pwd)/valgrind.supp" \\
  --log-fd=2 "$GODZINARZ"
SH
chmod +x "$WORK/memcheck"
GODZINARZ="$WORK/memcheck"

start_program 60
type_alarm_time 6 >/dev/null
click_message_mode
click_ok
wait_for_window "^Przypominam$" 20 >/dev/null
sleep 4
xdotool key Tab
wait_for_exit 60
grep -E "ERROR SUMMARY|definitely lost:" "$WORK/program.log"
echo PASS
