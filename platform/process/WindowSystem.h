// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What the environment says of the screens the program may use.
struct WindowSystemEnvironment
{
    QByteArray platformChosen; // QT_QPA_PLATFORM, as the user set it
    QByteArray xDisplay;       // DISPLAY
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE

    static WindowSystemEnvironment ofThisProcess();
};

// In a Wayland session the compositor alone places windows, and no program
// may ask to stay above the others: the main window would not sit at the
// right edge, nor the reminder on top. Plasma's and GNOME's Wayland sessions
// also run an X server for older programs (XWayland, named by DISPLAY);
// there the windows behave as designed, so the program runs there unless
// the user chose a platform. Some set Wayland for every Qt program, also
// where no compositor runs: the X server named beside it is then taken
// rather than no screen at all. The platform Qt is to be given, empty where
// the environment's own choice stands.
QByteArray platformToUse(const WindowSystemEnvironment &environment);

// Sets it for the program before the application object is made; programs
// the alarm starts get the environment as it was.
void preferX11InWaylandSession();

// Why no screen could be opened, in Polish, naming what was tried: the
// variables a person would look at, and the server or compositor each names.
QString whyNoScreen(const WindowSystemEnvironment &environment);
