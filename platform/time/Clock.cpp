// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

// Answers the clock interface from Qt and the steady clock, so setting the wall clock moves
// localNow but not tickCount.
QDateTime SystemClock::localNow() const
{
    return QDateTime::currentDateTime();
}

quint32 SystemClock::tickCount() const
{
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    // The narrowing cast keeps the count modulo 2^32, so it wraps after about 49.7 days; unsigned
    // differences stay right across one wrap.
    return static_cast<quint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

void SystemClock::waitForEvents(quint32 maxMs)
{
    // The timer's own event is what ends the wait when nothing else happens.
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    deadline.start(std::chrono::milliseconds(maxMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
