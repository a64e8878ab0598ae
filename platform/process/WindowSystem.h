// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// In a Wayland session the compositor alone places windows, and no program
// may ask to stay above the others: the main window would not sit at the
// right edge, nor the reminder on top. Plasma's and GNOME's Wayland sessions
// also run an X server for older programs (XWayland, named by DISPLAY);
// there the windows behave as designed, so the program runs there unless
// the user chose a platform (QT_QPA_PLATFORM). Called before the application
// object is made; programs the alarm starts get the environment as it was.
void preferX11InWaylandSession();
