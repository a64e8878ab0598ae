// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <windows.h>

// A waitable timer's absolute due time: 100-nanosecond steps since 1601 in
// UTC (positive; a negative one counts from now).
inline LARGE_INTEGER dueTimeOf(const QDateTime &moment)
{
    constexpr qint64 MsFrom1601To1970 = 11644473600000LL;
    LARGE_INTEGER due;
    due.QuadPart = (moment.toMSecsSinceEpoch() + MsFrom1601To1970) * 10000LL;
    return due;
}
