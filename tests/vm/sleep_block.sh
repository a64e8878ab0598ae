#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian 12 outside Plasma: nothing there may wake the computer for an
# ordinary user, so the program in the user's desktop session keeps it
# from sleeping while armed, with logind's block, which polkit allows an
# active session: an idle computer set to suspend stays awake until the
# alarm, which comes on time, and sleeps once it is over.
source "$(dirname "$0")/guest_lib.sh"
start_x
start_in_session
suspend_when_idle
arm_file_alarm 45
expect_no_waking_timer_of_the_program
expect_kept_awake
expect_ran "$ALARM" 0 2000
expect_asleep_once_idle
echo PASS
