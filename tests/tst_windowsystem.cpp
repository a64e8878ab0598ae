// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/WindowSystem.h"

#include <QtTest>

// Checks how the Qt platform is picked from a session's settings, and how the Polish error is
// worded when no screen opens. Each test slot runs once per row of its _data table and hands the
// row's values straight to platformToUse or whyNoScreen. The tests set no environment variable
// themselves, so a new case needs only a new row.
class TestWindowSystem : public QObject
{
    Q_OBJECT

private slots:
    void platformFollowsTheSession_data();
    void platformFollowsTheSession();
    void noScreenNamesWhatWasTried_data();
    void noScreenNamesWhatWasTried();
};

void TestWindowSystem::platformFollowsTheSession_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    // Empty where platformToUse names no platform of its own, as when X11 is already chosen or no
    // X server is there to turn to.
    QTest::addColumn<QByteArray>("used");

    QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("x11")
                                 << QByteArray();
    QTest::newRow("Wayland session with XWayland")
        << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("xcb");
    // The session type is enough: xcb is expected although no Wayland display is named.
    QTest::newRow("Wayland session by its type alone")
        << QByteArray() << QByteArray(":1") << QByteArray() << QByteArray("wayland") << QByteArray("xcb");
    QTest::newRow("Wayland session without an X server")
        << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray();
    // Qt tries a semicolon-separated list in order, so Wayland stays first and xcb is only the
    // fallback.
    QTest::newRow("Wayland forced, an X server beside it")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray() << QByteArray() << QByteArray("wayland;xcb");
    QTest::newRow("Wayland forced in a Wayland session with XWayland")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
        << QByteArray("wayland;xcb");
    QTest::newRow("Wayland forced, no X server") << QByteArray("wayland") << QByteArray() << QByteArray()
                                                 << QByteArray() << QByteArray();
    // A list is left as it stands: it gains no xcb although DISPLAY is set, unlike plain "wayland"
    // above.
    QTest::newRow("a list of the user's own") << QByteArray("wayland;offscreen") << QByteArray(":0")
                                              << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("X11 chosen") << QByteArray("xcb") << QByteArray(":0") << QByteArray("wayland-0")
                                << QByteArray("wayland") << QByteArray();
}

void TestWindowSystem::platformFollowsTheSession()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, used);
    // The braces fill the fields by position, and all four values are QByteArrays, so a swapped
    // pair would still compile.
    QCOMPARE(platformToUse({chosen, display, waylandDisplay, sessionType}), used);
}

void TestWindowSystem::noScreenNamesWhatWasTried_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QString>("reasons");

    QTest::newRow("no variable set") << QByteArray() << QByteArray() << QByteArray()
                                     << QStringLiteral("nie ustawiono zmiennej DISPLAY, która wskazuje serwer X");
    QTest::newRow("an X server gone")
        << QByteArray() << QByteArray(":5") << QByteArray() << QStringLiteral("serwer X „:5” (zmienna DISPLAY) nie odpowiada");
    // With no Wayland display named, the message falls back on "wayland-0". The compositor comes
    // first, then the X server, joined by a semicolon.
    QTest::newRow("Wayland forced, nothing answers")
        << QByteArray("wayland") << QByteArray(":5") << QByteArray()
        << QStringLiteral("kompozytor Waylanda „wayland-0” (zmienna WAYLAND_DISPLAY) nie odpowiada; "
                          "serwer X „:5” (zmienna DISPLAY) nie odpowiada");
    QTest::newRow("Wayland session, compositor gone")
        << QByteArray() << QByteArray() << QByteArray("wayland-1")
        << QStringLiteral("kompozytor Waylanda „wayland-1” (zmienna WAYLAND_DISPLAY) nie odpowiada; "
                          "nie ustawiono zmiennej DISPLAY, która wskazuje serwer X");
    // Only the chosen platform is blamed: the unset DISPLAY goes unmentioned, unlike in the first
    // row.
    QTest::newRow("another platform") << QByteArray("eglfs") << QByteArray() << QByteArray()
                                      << QStringLiteral("nie działa wybrana platforma „eglfs” (zmienna QT_QPA_PLATFORM)");
}

void TestWindowSystem::noScreenNamesWhatWasTried()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QString, reasons);
    // The session type is left empty for every row, so the reasons expected here follow from the
    // other three values alone.
    QCOMPARE(whyNoScreen({chosen, display, waylandDisplay, {}}),
             QStringLiteral("nie można otworzyć ekranu: %1. Program potrzebuje pulpitu graficznego.").arg(reasons));
}

// No application object is created, so these tests run without any display.
QTEST_APPLESS_MAIN(TestWindowSystem)
#include "tst_windowsystem.moc"
