#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Armed for a minute ahead, the system clock is then set past the alarm's
# second: the alarm acts at once, not when its timer would have run out.
source "$(dirname "$0")/guest_lib.sh"
arm_file_alarm 60
set_to=$(( ALARM + 30 ))
date -s "@$set_to" > /dev/null
echo "guest: clock set to 30 s past the alarm"
expect_ran "$set_to" 0 5000
echo PASS
