// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarm/AlarmWatch.h"

#include <QTest>
#include <QTimeZone>

// Checks when an alarm falls due, on fixed dates rather than the running clock. The span and
// next-second calculations are static and called directly, row by row, from their _data tables.
// The other tests arm a fresh AlarmWatch and hand it ticks in rising order, because whether a tick
// is due depends on the arming and on the ticks before it. Alarm times count by whole seconds
// throughout.
class AlarmWatchTest : public QObject
{
    Q_OBJECT

private slots:
    void alarmSecondInSpan_data();
    void alarmSecondInSpan();
    void firesOnceFromTheArmingSecondOn_data();
    void firesOnceFromTheArmingSecondOn();
    void changedAlarmCountsFromTheChange();
    void nextAlarmSecond_data();
    void nextAlarmSecond();
};

void AlarmWatchTest::alarmSecondInSpan_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QTime>("alarm");
    QTest::addColumn<bool>("due");
    const QDate day(2026, 12, 15);
    const auto at = [day](int h, int m, int s, int ms) { return QDateTime(day, QTime(h, m, s, ms)); };
    QTest::newRow("tick inside the second, milliseconds ignored")
        << at(11, 59, 59, 600) << at(12, 0, 0, 400) << QTime(12, 0, 0, 999) << true;
    QTest::newRow("tick just before the second") << at(11, 59, 58, 990) << at(11, 59, 59, 990)
                                                 << QTime(12, 0, 0) << false;
    QTest::newRow("second skipped by jitter still fires")
        << at(11, 59, 59, 990) << at(12, 0, 1, 5) << QTime(12, 0, 0) << true;
    QTest::newRow("second tick in the same second") << at(12, 0, 0, 100) << at(12, 0, 0, 900)
                                                    << QTime(12, 0, 0) << false;
    QTest::newRow("span start itself is excluded") << at(12, 0, 0, 0) << at(12, 0, 1, 0)
                                                   << QTime(12, 0, 0) << false;
    // The alarm carries no date, so 00:00:00 has to be looked for on the later day of the span.
    QTest::newRow("across midnight") << at(23, 59, 59, 500) << QDateTime(day.addDays(1), QTime(0, 0, 0, 300))
                                     << QTime(0, 0, 0) << true;
    QTest::newRow("last second of the day") << at(23, 59, 58, 700) << at(23, 59, 59, 700)
                                            << QTime(23, 59, 59) << true;
    // The end lies before the start, so nothing is due, even though the alarm equals the very
    // second the clock was set back to.
    QTest::newRow("clock set back an hour") << at(12, 30, 0, 0) << at(11, 30, 1, 0)
                                            << QTime(11, 30, 1) << false;
    QTest::newRow("clock jumped forward past the alarm")
        << at(10, 0, 0, 0) << at(14, 0, 0, 0) << QTime(12, 0, 0) << true;
    // 09:30 has passed on the first day and is not reached on the last, so only the day between
    // makes this due; looking at the two end days alone would miss it.
    QTest::newRow("jump of more than a day") << at(10, 0, 0, 0) << QDateTime(day.addDays(2), QTime(9, 0))
                                             << QTime(9, 30, 0) << true;
}

void AlarmWatchTest::alarmSecondInSpan()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QTime, alarm);
    QFETCH(bool, due);
    QCOMPARE(AlarmWatch::alarmSecondInSpan(from, to, alarm), due);
}

void AlarmWatchTest::firesOnceFromTheArmingSecondOn_data()
{
    QTest::addColumn<QTime>("armedAt");
    QTest::addColumn<QTime>("alarm");
    QTest::addColumn<QList<QTime>>("ticks");
    QTest::addColumn<int>("firingTick"); // -1: none fires
    // Arming at 12:00:00.100 still counts 12:00:00 itself, unlike a bare span, which leaves out
    // the second it starts in.
    QTest::newRow("armed within the alarm second, 800 ms tick in it")
        << QTime(12, 0, 0, 100) << QTime(12, 0, 0) << QList<QTime>{QTime(12, 0, 0, 900)} << 0;
    QTest::newRow("armed within the alarm second, next tick after it")
        << QTime(12, 0, 0, 100) << QTime(12, 0, 0) << QList<QTime>{QTime(12, 0, 1, 5)} << 0;
    QTest::newRow("armed at the second's first millisecond")
        << QTime(12, 0, 0, 0) << QTime(12, 0, 0) << QList<QTime>{QTime(12, 0, 0, 5)} << 0;
    // The last tick, 23:59:59, is still on the arming day, so the alarm's next 12:00:00 is never
    // reached and no tick fires.
    QTest::newRow("a second in the past waits for tomorrow")
        << QTime(12, 0, 1, 200) << QTime(12, 0, 0)
        << QList<QTime>{QTime(12, 0, 2, 5), QTime(12, 0, 3, 5), QTime(23, 59, 59, 5)} << -1;
    // Tick 1 fires. Tick 2 falls in the same second and tick 3 in the one after, and both must
    // stay quiet.
    QTest::newRow("once per arming")
        << QTime(11, 59, 58) << QTime(12, 0, 0)
        << QList<QTime>{QTime(11, 59, 59, 5), QTime(12, 0, 0, 5), QTime(12, 0, 0, 805), QTime(12, 0, 1, 5)} << 1;
}

void AlarmWatchTest::firesOnceFromTheArmingSecondOn()
{
    QFETCH(QTime, armedAt);
    QFETCH(QTime, alarm);
    QFETCH(QList<QTime>, ticks);
    QFETCH(int, firingTick);
    const QDate day(2026, 12, 15);
    AlarmWatch watch;
    watch.arm(QDateTime(day, armedAt));
    QList<int> fired;
    // Goes on after a hit and notes each firing tick's index, so a second firing fails the
    // comparison too.
    for (int i = 0; i < ticks.size(); ++i)
        if (watch.due(QDateTime(day, ticks[i]), alarm))
            fired.append(i);
    QCOMPARE(fired, firingTick < 0 ? QList<int>{} : QList<int>{firingTick});
}

void AlarmWatchTest::changedAlarmCountsFromTheChange()
{
    const QDate day(2026, 12, 15);
    AlarmWatch watch;
    watch.arm(QDateTime(day, QTime(10, 0, 0)));
    // Changed at 10:05:00.500 to 10:03:00 and then to 10:05:00: neither
    // second is the new time's, though both lie after the arming.
    watch.watchFrom(QDateTime(day, QTime(10, 5, 0, 500)));
    // 10:03:00 lies before the change at 10:05:00.500, though after the arming at 10:00:00.
    QVERIFY(!watch.due(QDateTime(day, QTime(10, 5, 30)), QTime(10, 3, 0)));
    // 10:05:00 is the second the change was made in: watchFrom leaves its own second out, where
    // arm takes it in.
    QVERIFY(!watch.due(QDateTime(day, QTime(10, 5, 31)), QTime(10, 5, 0)));
    // The refused ticks must not use up the arming: the next day's 10:03:00 is the first one after
    // the change, and it fires.
    QVERIFY(watch.due(QDateTime(day.addDays(1), QTime(10, 3, 0, 5)), QTime(10, 3, 0)));
}

void AlarmWatchTest::nextAlarmSecond_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QTime>("alarm");
    QTest::addColumn<QDateTime>("next");
    // A named zone makes the daylight saving row come out the same whatever zone the computer is
    // set to.
    const QTimeZone warsaw("Europe/Warsaw");
    const auto at = [&warsaw](int month, int day, int h, int m, int s, int ms = 0) {
        return QDateTime(QDate(2026, month, day), QTime(h, m, s, ms), warsaw);
    };
    QTest::newRow("later today") << at(12, 15, 11, 59, 50) << QTime(12, 0, 0) << at(12, 15, 12, 0, 0);
    QTest::newRow("now's own second, its milliseconds ignored")
        << at(12, 15, 12, 0, 0, 400) << QTime(12, 0, 0, 999) << at(12, 15, 12, 0, 0);
    QTest::newRow("passed today, so tomorrow") << at(12, 15, 12, 0, 1) << QTime(12, 0, 0) << at(12, 16, 12, 0, 0);
    QTest::newRow("over the year's end") << at(12, 31, 23, 0, 0) << QTime(0, 0, 5)
                                         << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 5), warsaw);
    // 02:00 to 03:00 does not exist on the day clocks go forward.
    QTest::newRow("skipped by daylight saving, so at the jump")
        << at(3, 29, 1, 0, 0) << QTime(2, 30, 0) << at(3, 29, 3, 0, 0);
}

void AlarmWatchTest::nextAlarmSecond()
{
    QFETCH(QDateTime, now);
    QFETCH(QTime, alarm);
    QFETCH(QDateTime, next);
    const QDateTime found = AlarmWatch::nextAlarmSecond(now, alarm);
    // Both sides are turned to UTC, so the moments are compared and not the local form in which
    // they are written.
    QCOMPARE(found.toUTC(), next.toUTC());
}

QTEST_MAIN(AlarmWatchTest)
#include "tst_alarmwatch.moc"
