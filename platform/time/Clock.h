// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QtGlobal>

// Everything the program asks of time: the local wall clock the alarm is set
// against, a wrapping millisecond counter that times notes, and a wait that
// keeps the windows alive. Tests replace it to run hours in milliseconds.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime localNow() const = 0;

    // Milliseconds since some fixed start; wraps at 2^32 like GetTickCount.
    virtual quint32 tickCount() const = 0;

    // Dispatches pending events, then blocks until another event arrives or
    // maxMs have passed, whichever comes first.
    virtual void waitForEvents(quint32 maxMs) = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime localNow() const override;
    quint32 tickCount() const override;
    void waitForEvents(quint32 maxMs) override;
};
