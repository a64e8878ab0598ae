// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

class Clock;

// A window timer whose ticks fall just after the wall clock's second
// boundaries: with a 1000 ms interval every tick lands a few milliseconds into
// a new second, so an alarm fires within milliseconds of its second instead of
// up to a second late. A shorter interval repeats from every boundary (at
// 800 ms: 5 ms and 805 ms into each second), so it too catches each second
// within milliseconds; at most the interval passes between two ticks.
class TickTimer : public QObject
{
    Q_OBJECT

public:
    // How far past the second boundary a tick is aimed, to stay clear of
    // timers that fire a hair early.
    static constexpr int PhaseMs = 5;

    TickTimer(Clock &clock, QObject *parent = nullptr);

    int interval() const { return FInterval; }
    void setInterval(int ms);
    bool isEnabled() const { return FEnabled; }
    void setEnabled(bool enabled);

    // Milliseconds from nowMs (wall clock, since the epoch) to the next tick
    // of a series that started at originMs and repeats every intervalMs.
    static qint64 delayToNextTick(qint64 nowMs, qint64 originMs, int intervalMs);

signals:
    void timeout();

private:
    void scheduleNextTick();
    void tick();

    Clock &FClock;
    QTimer FTimer;
    int FInterval = 1000;
    bool FEnabled = false;
    qint64 FOriginMs = 0;
};
