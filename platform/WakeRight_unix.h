// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether this program may set timers that wake the computer from sleep
// (CAP_WAKE_ALARM: root, or a program given it): its own alarm timer then
// wakes the computer, and nobody else need be asked to.
bool programMayWakeTheComputer();
