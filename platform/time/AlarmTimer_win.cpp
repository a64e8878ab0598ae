// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/AlarmTimer.h"

#include "platform/time/DueTime_win.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QWinEventNotifier>

#include <windows.h>

// A waitable timer at an absolute time: the system moves it with the clock
// when the clock is set, and it is signalled at once where its time passed
// while the computer slept. A new time zone moves the alarm's second itself;
// Windows tells every window of it (and of a clock set) with WM_TIMECHANGE.
class SystemAlarmTimer::Route : public QAbstractNativeEventFilter
{
public:
    explicit Route(SystemAlarmTimer &owner)
        : FOwner(owner)
        , FTimer(CreateWaitableTimerW(nullptr, FALSE, nullptr))
        , FExpiry(FTimer)
    {
        FExpiry.setEnabled(false);
        QObject::connect(&FExpiry, &QWinEventNotifier::activated, &FOwner, [this] { expire(); });
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }

    ~Route() override
    {
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
        CloseHandle(FTimer);
    }

    void startAt(const QDateTime &moment)
    {
        const LARGE_INTEGER due = dueTimeOf(moment);
        if (SetWaitableTimer(FTimer, &due, 0, nullptr, nullptr, FALSE))
            FExpiry.setEnabled(true);
    }

    void stop()
    {
        FExpiry.setEnabled(false);
        CancelWaitableTimer(FTimer);
    }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
    {
        if (FExpiry.isEnabled() && static_cast<MSG *>(message)->message == WM_TIMECHANGE)
            expire();
        return false;
    }

private:
    void expire()
    {
        stop();
        FOwner.elapse();
    }

    SystemAlarmTimer &FOwner;
    const HANDLE FTimer;
    QWinEventNotifier FExpiry;
};

SystemAlarmTimer::SystemAlarmTimer()
    : FRoute(std::make_unique<Route>(*this))
{
}

SystemAlarmTimer::~SystemAlarmTimer() = default;

void SystemAlarmTimer::startAt(const QDateTime &moment)
{
    FRoute->startAt(moment);
}

void SystemAlarmTimer::stop()
{
    FRoute->stop();
}
