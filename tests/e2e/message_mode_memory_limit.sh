#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sound server is there, but the program may map too little memory to
# reach it (ulimit -v 400 MB: libpulse's mmap fails) and there is no console
# to beep on: arming says the alarm will be silent and arms it all the same,
# and the reminder comes at its second saying its melody does not play.
source "$(dirname "$0")/message_mode_lib.sh"
start_x; start_accessibility_bus; start_sound; launch_without_console
program="$GODZINARZ"
GODZINARZ="$WORK/limited"
printf '#!/bin/sh\nulimit -v 400000\nexec "%s"\n' "$program" > "$GODZINARZ"
chmod +x "$GODZINARZ"
start_program
reminder=$(arm_silent_alarm)
sleep 1
reminder_says_silent || fail "the reminder does not say its melody does not play"
echo "the reminder says its melody does not play"
dismiss "$reminder" click
echo PASS
