// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TickTimer.h"

#include <QTest>

// When the next tick of a series falls: every interval after an origin just
// past a second boundary, a shorter interval starting again at each second,
// whatever the moment asked from.
class TickTimerTest : public QObject
{
    Q_OBJECT

private slots:
    void delayToNextTick_data();
    void delayToNextTick();
};

void TickTimerTest::delayToNextTick_data()
{
    QTest::addColumn<qint64>("nowMs");
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<qint64>("delayMs");
    // The series starts at 10 005 ms: 5 ms past the second at 10 s.
    QTest::newRow("before the first tick") << qint64(9300) << 1000 << qint64(705);
    QTest::newRow("at the first tick, the next") << qint64(10005) << 1000 << qint64(1000);
    QTest::newRow("between ticks") << qint64(12300) << 1000 << qint64(705);
    QTest::newRow("a hair before a tick") << qint64(13004) << 1000 << qint64(1);
    QTest::newRow("800 ms after the second's first tick") << qint64(10005) << 800 << qint64(800);
    QTest::newRow("800 ms: the next second starts anew") << qint64(10805) << 800 << qint64(200);
    QTest::newRow("800 ms: a hair before a second") << qint64(12004) << 800 << qint64(1);
    QTest::newRow("800 ms, within a later second") << qint64(13500) << 800 << qint64(305);
    QTest::newRow("800 ms, hours later") << qint64(10005 + 3600 * 1000 + 100) << 800 << qint64(700);
}

void TickTimerTest::delayToNextTick()
{
    QFETCH(qint64, nowMs);
    QFETCH(int, intervalMs);
    QFETCH(qint64, delayMs);
    QCOMPARE(TickTimer::delayToNextTick(nowMs, 10000 + TickTimer::PhaseMs, intervalMs), delayMs);
}

QTEST_APPLESS_MAIN(TickTimerTest)
#include "tst_ticktimer.moc"
