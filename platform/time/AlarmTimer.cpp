// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/AlarmTimer.h"

// Gates a system timer behind an enabled flag: disabling forgets the aim before stopping the
// timer, and an elapse while disabled is dropped.
void AlarmTimer::setEnabled(bool enabled)
{
    FEnabled = enabled;
    if (enabled)
        return;
    FAimedSecond = QDateTime();
    stop();
}

void AlarmTimer::aimAt(const QDateTime &second)
{
    if (!FEnabled)
        return;
    FAimedSecond = second;
    startAt(second.addMSecs(PhaseMs));
}

void AlarmTimer::elapse()
{
    if (FEnabled)
        emit timeout();
}
