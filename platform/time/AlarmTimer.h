// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>

#include <memory>

// The armed alarm's timer. It sleeps until the wall clock reaches the second
// it is aimed at, also where the computer slept through that second (it
// times out at the resume), and times out early only when the wall clock is
// set or the time zone changes, as the second may then have moved. The one
// who aims it decides what a timeout means and aims it again.
class AlarmTimer : public QObject
{
    Q_OBJECT

public:
    // How far into the second the timeout is aimed, to stay clear of clocks
    // and timers that round a hair early.
    static constexpr int PhaseMs = 5;

    bool isEnabled() const { return FEnabled; }
    // Disabled, the timer is not aimed and never times out.
    void setEnabled(bool enabled);
    // Replaces the aim before; ignored while disabled.
    void aimAt(const QDateTime &second);
    // The second last aimed at since enabled; null when none.
    QDateTime aimedSecond() const { return FAimedSecond; }

signals:
    void timeout();

protected:
    virtual void startAt(const QDateTime &moment) = 0;
    virtual void stop() = 0;
    // Called by the system's timer when the moment came or the clock moved.
    void elapse();

private:
    bool FEnabled = false;
    QDateTime FAimedSecond;
};

class SystemAlarmTimer final : public AlarmTimer
{
public:
    SystemAlarmTimer();
    ~SystemAlarmTimer() override;

protected:
    void startAt(const QDateTime &moment) override;
    void stop() override;

private:
    class Route;
    std::unique_ptr<Route> FRoute;
};
