// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Under a low limit of open files (prlimit, a service's LimitNOFILE) the
// program would run out while it rings: its X connection then waits forever
// for a shared-memory picture of a window that the X server could not hand
// over, and the reminder is never drawn, nor dismissed. The limit is raised
// as far as the system lets the program; where even that is too low, the
// windows are drawn without shared memory, and whatever cannot open (the
// sound server's connection) says so as it would anywhere. Called before
// the application object is made.
void makeRoomForOpenFiles();
