#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian 12, Plasma's power manager without the right to wake the computer
# (its installation only warns where it cannot give it; a copy of it has
# none): it still answers the program's request for a wake-up, which it
# cannot make. The program sees that, takes logind's block instead, and the
# idle computer set to suspend stays awake until the alarm, which comes on
# time.
source "$(dirname "$0")/guest_lib.sh"
start_x
start_in_session
cp /usr/lib/x86_64-linux-gnu/libexec/org_kde_powerdevil "$WORK/org_kde_powerdevil"
POWER_MANAGER="$WORK/org_kde_powerdevil" start_plasma_power_manager
grep -q "^CapEff:.*0000000000000000$" "/proc/$POWERDEVIL/status" || fail "the copy of Plasma's power manager has rights"
suspend_when_idle
arm_file_alarm 45
expect_no_waking_timer_of_the_program
[ -z "$(waking_timer_expiries "$POWERDEVIL")" ] || fail "the power manager without the right holds a waking timer"
expect_kept_awake
expect_ran "$ALARM" 0 2000
expect_asleep_once_idle
echo PASS
