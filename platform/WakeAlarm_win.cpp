// SPDX-License-Identifier: GPL-3.0-or-later
#include "WakeAlarm.h"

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
        // Absolute due times count 100-nanosecond steps from 1601 in UTC.
        constexpr qint64 EpochOffsetSeconds = 11644473600LL;
        LARGE_INTEGER due;
        due.QuadPart = (second.toSecsSinceEpoch() + EpochOffsetSeconds) * 10000000LL;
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

void SystemWakeAlarm::wakeAt(const QDateTime &second)
{
    FRoute->wakeAt(second);
}

void SystemWakeAlarm::withdraw()
{
    FRoute->withdraw();
}
