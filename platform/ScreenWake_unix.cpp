// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenWake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace {

void wakeX11()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return;
    XForceScreenSaver(display, ScreenSaverReset);
    int eventBase = 0;
    int errorBase = 0;
    if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display))
        DPMSForceLevel(display, DPMSModeOn);
    XFlush(display);
}

void wakeSessionScreenSaver()
{
    // Fails at once where there is no bus that answers: see SessionBus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Sent without waiting for an answer: no screensaver service means no reply.
    bus.send(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SimulateUserActivity")));
}

} // namespace

void SystemScreenWake::wake()
{
    wakeX11();
    wakeSessionScreenSaver();
}
