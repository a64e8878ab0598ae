#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Armed, the computer is put to sleep (suspend to RAM) well before the
# alarm's second; nothing else will wake it. It must wake by itself for the
# alarm, and the alarm's program must run within 2 s of its second.
source "$(dirname "$0")/guest_lib.sh"
arm_file_alarm 30
echo "guest: suspending $(( ALARM - $(date +%s) )) s before the alarm"
echo mem > /sys/power/state || fail "the guest would not suspend"
echo "guest: resumed at $(date +%s.%N), the alarm's second is $ALARM"
expect_ran "$ALARM" 0 2000
echo PASS
