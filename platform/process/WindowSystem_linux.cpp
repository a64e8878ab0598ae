// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/WindowSystem.h"

#include "platform/process/StartingEnvironment.h"

#include <QStringList>
#include <QtGlobal>

namespace {

// Picks the Qt platform from four environment variables and, when no screen opens, explains why in
// Polish. platformToUse makes the decision; preferX11InWaylandSession writes a non-empty result to
// QT_QPA_PLATFORM, and whyNoScreen goes through platformsTried, which asks platformToUse again, so
// the message follows the same rules as the start. An empty result means that nothing is
// overridden.
constexpr char X11Platform[] = "xcb";
// Qt tries the platforms of a list in turn, each that cannot start giving
// way to the next.
constexpr char PlatformSeparator = ';';
// The socket a Wayland client looks for where WAYLAND_DISPLAY is not set.
constexpr char DefaultWaylandDisplay[] = "wayland-0";

// A prefix test, so variants such as "wayland-egl" match, and so does a list that begins with
// Wayland.
bool isWayland(const QByteArray &platform)
{
    return platform.startsWith("wayland");
}

bool inWaylandSession(const WindowSystemEnvironment &environment)
{
    return !environment.waylandDisplay.isEmpty() || environment.sessionType == "wayland";
}

// The platforms Qt will try, in order.
QList<QByteArray> platformsTried(const WindowSystemEnvironment &environment)
{
    // Gives the same list before and after the override: "wayland" becomes "wayland;xcb", which
    // platformToUse then leaves alone and the next step splits.
    const QByteArray chosen = platformToUse(environment);
    if (!chosen.isEmpty())
        return chosen.split(PlatformSeparator);
    if (!environment.platformChosen.isEmpty())
        return environment.platformChosen.split(PlatformSeparator);
    // True here only when DISPLAY is empty, since otherwise platformToUse has already answered
    // "xcb"; the reason given for X11 is then the missing variable.
    if (inWaylandSession(environment))
        return {"wayland", X11Platform};
    return {X11Platform};
}

QString whyNot(const QByteArray &platform, const WindowSystemEnvironment &environment)
{
    if (platform == X11Platform) {
        if (environment.xDisplay.isEmpty())
            return QStringLiteral("nie ustawiono zmiennej DISPLAY, która wskazuje serwer X");
        return QStringLiteral("serwer X „%1” (zmienna DISPLAY) nie odpowiada")
            .arg(QString::fromLocal8Bit(environment.xDisplay));
    }
    if (isWayland(platform)) {
        const QByteArray socket =
            environment.waylandDisplay.isEmpty() ? QByteArray(DefaultWaylandDisplay) : environment.waylandDisplay;
        return QStringLiteral("kompozytor Waylanda „%1” (zmienna WAYLAND_DISPLAY) nie odpowiada")
            .arg(QString::fromLocal8Bit(socket));
    }
    return QStringLiteral("nie działa wybrana platforma „%1” (zmienna QT_QPA_PLATFORM)")
        .arg(QString::fromLocal8Bit(platform));
}

} // namespace

WindowSystemEnvironment WindowSystemEnvironment::ofThisProcess()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE")};
}

QByteArray platformToUse(const WindowSystemEnvironment &environment)
{
    // With no X server named there is nothing to fall back on, so even a choice of Wayland alone
    // stands.
    if (environment.xDisplay.isEmpty())
        return {};
    if (environment.platformChosen.isEmpty())
        return inWaylandSession(environment) ? QByteArray(X11Platform) : QByteArray();
    // Wayland alone, as the user chose it: first still, the X server after.
    if (isWayland(environment.platformChosen) && !environment.platformChosen.contains(PlatformSeparator))
        return environment.platformChosen + PlatformSeparator + X11Platform;
    // A list, or a single platform other than Wayland, is the user's own choice and stays as it
    // is.
    return {};
}

void preferX11InWaylandSession()
{
    const QByteArray platform = platformToUse(WindowSystemEnvironment::ofThisProcess());
    if (!platform.isEmpty())
        overrideForThisProcess("QT_QPA_PLATFORM", platform);
}

QString whyNoScreen(const WindowSystemEnvironment &environment)
{
    QStringList reasons;
    for (const QByteArray &platform : platformsTried(environment))
        reasons.append(whyNot(platform, environment));
    return QStringLiteral("nie można otworzyć ekranu: %1. Program potrzebuje pulpitu graficznego.")
        .arg(reasons.join(QStringLiteral("; ")));
}
