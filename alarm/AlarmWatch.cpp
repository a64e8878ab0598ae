// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarm/AlarmWatch.h"

#include <QTimeZone>

namespace {

constexpr qint64 SecondsPerDay = 86400;

qint64 wallSecond(const QDateTime &moment)
{
    // Wall-clock seconds, as the clock on the desk shows them: a daylight-
    // saving change is a jump in this count like any other clock change.
    return moment.date().toJulianDay() * SecondsPerDay + moment.time().msecsSinceStartOfDay() / 1000;
}

} // namespace

void AlarmWatch::arm(const QDateTime &now)
{
    // The last millisecond of the second before: the span of the first look
    // then begins with the arming second.
    FWatchedSince = now.addMSecs(-now.time().msec() - 1);
    FFired = false;
}

void AlarmWatch::watchFrom(const QDateTime &now)
{
    FWatchedSince = now;
}

bool AlarmWatch::due(const QDateTime &now, const QTime &alarm)
{
    const bool inSpan = !FFired && alarmSecondInSpan(FWatchedSince, now, alarm);
    FWatchedSince = now;
    FFired = FFired || inSpan;
    return inSpan;
}

bool AlarmWatch::alarmSecondInSpan(const QDateTime &from, const QDateTime &to, const QTime &alarm)
{
    const qint64 first = wallSecond(from);
    const qint64 last = wallSecond(to);
    if (last <= first)
        return false;
    const qint64 alarmOfDay = alarm.msecsSinceStartOfDay() / 1000;
    qint64 next = first - first % SecondsPerDay + alarmOfDay;
    if (next <= first)
        next += SecondsPerDay;
    return next <= last;
}

QDateTime AlarmWatch::nextAlarmSecond(const QDateTime &now, const QTime &alarm)
{
    const QTime second(alarm.hour(), alarm.minute(), alarm.second());
    const QTime nowSecond(now.time().hour(), now.time().minute(), now.time().second());
    const QDate day = second >= nowSecond ? now.date() : now.date().addDays(1);
    const QTimeZone zone = now.timeZone();
    const QDateTime wanted(day, second, zone);
    if (wanted.isValid() && wanted.time() == second)
        return wanted;
    // A change to daylight saving skips it: the wall clock jumps over it,
    // and the watch fires at the jump.
    return zone.nextTransition(day.startOfDay(zone)).atUtc;
}
