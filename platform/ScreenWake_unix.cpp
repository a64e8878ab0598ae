// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenWake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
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

void wakeSessionScreenSaver(const QDBusConnection &bus)
{
    bus.send(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SimulateUserActivity")));
}

// GNOME's compositor powers its displays down itself, where no X call
// reaches them in a Wayland session, and takes their power state as a
// property of its display settings. Turned on, a locked session shows its
// lock screen: nothing is unlocked.
void turnGnomeDisplaysOn(const QDBusConnection &bus)
{
    const QString displayConfig = QStringLiteral("org.gnome.Mutter.DisplayConfig");
    constexpr int PowerSaveOn = 0;
    QDBusMessage set = QDBusMessage::createMethodCall(
        displayConfig, QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    set << displayConfig << QStringLiteral("PowerSaveMode") << QVariant::fromValue(QDBusVariant(PowerSaveOn));
    bus.send(set);
}

} // namespace

void SystemScreenWake::wake()
{
    wakeX11();
    // Fails at once where there is no bus that answers: see SessionBus.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Sent without waiting for answers: a desktop without the service
    // answers with an error nobody needs to read.
    wakeSessionScreenSaver(bus);
    turnGnomeDisplaysOn(bus);
}
