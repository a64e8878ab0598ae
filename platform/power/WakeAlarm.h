// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

// Asks the computer to wake from sleep for the armed alarm's second, by the
// best route the system offers, or where none can wake it, to stay awake
// while the alarm waits. Asked again whenever the second moves; given back
// when the alarm is no longer armed, and when the program ends.
class WakeAlarm
{
public:
    // Told, on the GUI thread, where it turns out that nothing will wake the
    // computer for the second and nothing keeps it awake until then.
    using Unguarded = std::function<void()>;

    virtual ~WakeAlarm() = default;
    virtual void wakeAt(const QDateTime &second, Unguarded unguarded) = 0;
    virtual void withdraw() = 0;
};

class SystemWakeAlarm final : public WakeAlarm
{
public:
    SystemWakeAlarm();
    ~SystemWakeAlarm() override;

    void wakeAt(const QDateTime &second, Unguarded unguarded) override;
    void withdraw() override;

private:
    class Route;
    std::unique_ptr<Route> FRoute;
};
