// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/power/WakeAlarm.h"

#include "platform/time/DueTime_win.h"

#include <windows.h>

// A waitable timer set with resume wakes the computer at its time; it lasts
// as long as its handle, which the system closes with the process.
class SystemWakeAlarm::Route
{
public:
    ~Route() { withdraw(); }

    void wakeAt(const QDateTime &second)
    {
        withdraw();
        FTimer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
        if (!FTimer)
            return;
        const LARGE_INTEGER due = dueTimeOf(second);
        SetWaitableTimer(FTimer, &due, 0, nullptr, nullptr, TRUE);
    }

    void withdraw()
    {
        if (!FTimer)
            return;
        CancelWaitableTimer(FTimer);
        CloseHandle(FTimer);
        FTimer = nullptr;
    }

private:
    HANDLE FTimer = nullptr;
};

SystemWakeAlarm::SystemWakeAlarm()
    : FRoute(std::make_unique<Route>())
{
}

SystemWakeAlarm::~SystemWakeAlarm() = default;

void SystemWakeAlarm::wakeAt(const QDateTime &second, Unguarded)
{
    FRoute->wakeAt(second);
}

void SystemWakeAlarm::withdraw()
{
    FRoute->withdraw();
}
