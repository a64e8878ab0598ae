// SPDX-License-Identifier: GPL-3.0-or-later
#include "TickTimer.h"

#include "Clock.h"

TickTimer::TickTimer(Clock &clock, QObject *parent)
    : QObject(parent)
    , FClock(clock)
{
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TickTimer::tick);
}

void TickTimer::setInterval(int ms)
{
    FInterval = qMax(1, ms);
    if (FEnabled)
        scheduleNextTick();
}

void TickTimer::setEnabled(bool enabled)
{
    FEnabled = enabled;
    if (!enabled) {
        FTimer.stop();
        return;
    }
    const qint64 nowMs = FClock.localNow().toMSecsSinceEpoch();
    FOriginMs = nowMs - nowMs % 1000 + 1000 + PhaseMs;
    scheduleNextTick();
}

qint64 TickTimer::delayToNextTick(qint64 nowMs, qint64 originMs, int intervalMs)
{
    if (nowMs < originMs)
        return originMs - nowMs;
    const qint64 sinceOrigin = nowMs - originMs;
    if (intervalMs >= 1000)
        return intervalMs - sinceOrigin % intervalMs;
    // A shorter series starts again at every second, so that each second
    // begins with a tick: left to run on, 800 ms ticks would fall up to
    // 800 ms into the second they match.
    const qint64 intoSecond = sinceOrigin % 1000;
    const qint64 nextInSecond = (intoSecond / intervalMs + 1) * intervalMs;
    return qMin<qint64>(nextInSecond, 1000) - intoSecond;
}

void TickTimer::scheduleNextTick()
{
    const qint64 nowMs = FClock.localNow().toMSecsSinceEpoch();
    qint64 delay = delayToNextTick(nowMs, FOriginMs, FInterval);
    // A wall clock set back by hours would otherwise silence the timer.
    if (delay > FInterval + 1000) {
        FOriginMs = nowMs - nowMs % 1000 + 1000 + PhaseMs;
        delay = delayToNextTick(nowMs, FOriginMs, FInterval);
    }
    FTimer.start(std::chrono::milliseconds(delay));
}

void TickTimer::tick()
{
    if (!FEnabled)
        return;
    scheduleNextTick();
    emit timeout();
}
