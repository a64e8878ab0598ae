// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/power/ScreenWake.h"

#include "platform/power/DBusRequests.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QGuiApplication>

#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>

namespace {

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// Shown by desktops that list what keeps the computer awake.
const QString Who = QStringLiteral("Godzinarz");
const QString Why = QStringLiteral("Dzwoni alarm");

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
    bus.send(QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                            QStringLiteral("SimulateUserActivity")));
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

// logind's block on sleep (asked for, or after idling) lasts while its
// descriptor is open; the session's screensaver inhibition until UnInhibit
// with its cookie. Answers that come after the alarm has ended are given
// back at once.
class SystemScreenWake::AwakeHold : public QObject
{
public:
    void request()
    {
        FWanted = true;
        requestSleepBlock(this, QStringLiteral("sleep:idle"), Why, [this](const QDBusUnixFileDescriptor &block) {
            FSleepBlock = block;
            releaseUnlessWanted();
        });
        const QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            return;
        QDBusMessage inhibit = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath,
                                                              ScreenSaverService, QStringLiteral("Inhibit"));
        inhibit << Who << Why;
        whenAnswered(this, session.asyncCall(inhibit), [this](const QDBusMessage &reply) {
            if (reply.type() != QDBusMessage::ReplyMessage)
                return;
            FScreenSaverCookie = reply.arguments().value(0).toUInt();
            releaseUnlessWanted();
        });
    }

    void release()
    {
        FWanted = false;
        FSleepBlock = QDBusUnixFileDescriptor();
        if (FScreenSaverCookie) {
            QDBusMessage uninhibit = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath,
                                                                    ScreenSaverService, QStringLiteral("UnInhibit"));
            uninhibit << *FScreenSaverCookie;
            QDBusConnection::sessionBus().send(uninhibit);
            FScreenSaverCookie.reset();
        }
    }

private:
    void releaseUnlessWanted()
    {
        if (!FWanted)
            release();
    }

    bool FWanted = false;
    QDBusUnixFileDescriptor FSleepBlock;
    std::optional<uint> FScreenSaverCookie;
};

SystemScreenWake::SystemScreenWake()
    : FHold(std::make_unique<AwakeHold>())
{
}

SystemScreenWake::~SystemScreenWake() = default;

void SystemScreenWake::keepAwake()
{
    FHold->request();
}

void SystemScreenWake::allowSleep()
{
    FHold->release();
}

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
