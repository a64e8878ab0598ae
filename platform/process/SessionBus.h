// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps the program off a session bus that is not there or does not answer.
// Qt's accessibility bridge connects to the session bus while the first
// window is made, and waits for it: where no bus runs, libdbus would start
// one of its own (dbus-launch), left running after the program ends; where
// a bus takes the connection but never answers, the window would never
// appear. Called before the application object is made; programs the alarm
// starts get the environment as it was.
void avoidUnansweringSessionBus();
