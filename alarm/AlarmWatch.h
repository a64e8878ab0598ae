// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// The time maths of the armed alarm, apart from the window: each look at the
// clock asks whether the alarm's second of the day has begun since the look
// before. Comparing spans rather than the look's own second means a late
// look still fires, and a clock moved forward past the alarm fires at once.
class AlarmWatch
{
public:
    // Starts a new arming at now. The arming second itself still counts: an
    // alarm set to the very second it is armed in fires at once.
    void arm(const QDateTime &now);

    // The alarm's time was changed at now: the seconds that passed before
    // were not its own, nor is the one now runs in.
    void watchFrom(const QDateTime &now);

    // True at the first look whose span holds the alarm's second, and never
    // again for this arming.
    bool due(const QDateTime &now, const QTime &alarm);
    bool hasFired() const { return FFired; }

    // True when some second of the day equal to alarm's lies in the wall-clock
    // span (from, to], at one-second resolution, midnight included. A clock
    // that went back gives an empty span.
    static bool alarmSecondInSpan(const QDateTime &from, const QDateTime &to, const QTime &alarm);

    // The alarm's next second on the wall clock: today's if it is still to
    // come or is now's, else tomorrow's. Where a daylight-saving change
    // skips it, the moment of the change.
    static QDateTime nextAlarmSecond(const QDateTime &now, const QTime &alarm);

private:
    QDateTime FWatchedSince;
    bool FFired = false;
};
