// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

// The time maths of the armed alarm, apart from the window: each tick asks
// whether the alarm's second of the day has begun since the tick before.
// Comparing spans rather than the tick's own second means a late or skipped
// tick still fires, and a clock moved forward past the alarm fires at once.
class AlarmWatch
{
public:
    // Starts a new arming at now. The arming second itself still counts, as
    // a tick later in that second would have matched it.
    void arm(const QDateTime &now);

    // True at the first tick whose span holds the alarm's second, and never
    // again for this arming.
    bool due(const QDateTime &now, const QTime &alarm);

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
