// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

// Whether this program may set timers that wake the computer from sleep
// (CAP_WAKE_ALARM: root, or a program given it): its own alarm timer then
// wakes the computer, and nobody else need be asked to.
bool programMayWakeTheComputer();

// Whether another process holds that right now, as the kernel shows it to
// any process of the same user; false where it cannot be seen.
bool processMayWakeTheComputer(pid_t process);
