// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/AlarmTimer.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The system's timer on the real clock: it sleeps to an absolute moment.
class AlarmTimerTest : public QObject
{
    Q_OBJECT

private slots:
    // The timer runs quietly, as everything the window uses: a warning
    // printed on its way is a fault.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void timesOutAtTheAimedMoment_data();
    void timesOutAtTheAimedMoment();
    void disabledOrAimedAgainItKeepsQuiet();
};

void AlarmTimerTest::timesOutAtTheAimedMoment_data()
{
    QTest::addColumn<int>("aheadMs");
    QTest::newRow("a moment ahead") << 300;
    QTest::newRow("a moment passed, as after a resume") << -5000;
}

void AlarmTimerTest::timesOutAtTheAimedMoment()
{
    QFETCH(int, aheadMs);
    SystemAlarmTimer timer;
    QSignalSpy timeouts(&timer, &AlarmTimer::timeout);
    timer.setEnabled(true);
    const QDateTime second = QDateTime::currentDateTime().addMSecs(aheadMs);
    timer.aimAt(second);
    QCOMPARE(timer.aimedSecond(), second);
    QVERIFY(timeouts.wait(aheadMs + 5000));
    // Never early: the moment is the second plus its phase.
    QVERIFY(QDateTime::currentDateTime() >= second.addMSecs(AlarmTimer::PhaseMs));
    QVERIFY(!timeouts.wait(200));
    QCOMPARE(timeouts.size(), 1);
}

void AlarmTimerTest::disabledOrAimedAgainItKeepsQuiet()
{
    SystemAlarmTimer timer;
    QSignalSpy timeouts(&timer, &AlarmTimer::timeout);
    // As the window starts: disabled before it was ever aimed.
    timer.setEnabled(false);
    timer.aimAt(QDateTime::currentDateTime());
    QVERIFY(!timer.aimedSecond().isValid());
    timer.setEnabled(true);
    timer.aimAt(QDateTime::currentDateTime().addMSecs(100));
    timer.setEnabled(false);
    QVERIFY(!timer.aimedSecond().isValid());
    timer.setEnabled(true);
    timer.aimAt(QDateTime::currentDateTime().addMSecs(100));
    timer.aimAt(QDateTime::currentDateTime().addSecs(3600));
    QVERIFY(!timeouts.wait(400));
}

QTEST_GUILESS_MAIN(AlarmTimerTest)
#include "tst_alarmtimer.moc"
