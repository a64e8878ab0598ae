#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Armed for a time of day an hour and 40 s ahead, the system's time zone is
# then moved an hour east: that time of day is now 40 s away, and the alarm
# acts then, not an hour later.
source "$(dirname "$0")/guest_lib.sh"
[ "$(readlink /etc/localtime)" = /usr/share/zoneinfo/Etc/UTC ] || fail "the guest's zone is not UTC"
arm_file_alarm $(( 3600 + 40 ))
# POSIX zone names count the other way: Etc/GMT-1 is an hour east.
ln -sf /usr/share/zoneinfo/Etc/GMT-1 /etc/localtime
echo "guest: time zone moved an hour east"
expect_ran $(( ALARM - 3600 )) 0 5000
echo PASS
