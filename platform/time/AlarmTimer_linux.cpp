// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/AlarmTimer.h"

#include "platform/power/WakeRight_linux.h"

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Where the system keeps its time zone (/etc/localtime), watched as a folder:
// a new zone replaces the link, and a watch on the link would follow it to
// the old zone's file.
const QString ZoneFolder = QStringLiteral("/etc");

} // namespace

// A timer on the real-time clock at an absolute time: the kernel fires it
// when that time comes, at once where the clock passed it meanwhile (set
// forward, or at the resume from sleep), and cancels it whenever the clock is
// set, which it reports as an error on the next read. Where the program may,
// the timer is one that also wakes the computer for its time.
class SystemAlarmTimer::Route
{
public:
    explicit Route(SystemAlarmTimer &owner)
        : FOwner(owner)
        , FTimer(timerfd_create(programMayWakeTheComputer() ? CLOCK_REALTIME_ALARM : CLOCK_REALTIME,
                                TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (FTimer >= 0) {
            FExpiry = std::make_unique<QSocketNotifier>(FTimer, QSocketNotifier::Read);
            FExpiry->setEnabled(false);
            QObject::connect(FExpiry.get(), &QSocketNotifier::activated, &FOwner, [this] { expire(); });
        }
        FFallback.setSingleShot(true);
        FFallback.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FFallback, &QTimer::timeout, &FOwner, [this] { expire(); });
        QObject::connect(&FZone, &QFileSystemWatcher::directoryChanged, &FOwner, [this] { zoneChanged(); });
    }

    ~Route()
    {
        if (FTimer >= 0)
            close(FTimer);
    }

    void startAt(const QDateTime &moment)
    {
        const qint64 ms = moment.toMSecsSinceEpoch();
        itimerspec when{};
        when.it_value.tv_sec = ms / 1000;
        when.it_value.tv_nsec = ms % 1000 * 1000000;
        if (FExpiry && timerfd_settime(FTimer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) == 0)
            FExpiry->setEnabled(true);
        else
            // Out of file descriptors: a timer that stops while the computer
            // sleeps fires late after a resume, but it fires.
            FFallback.start(std::chrono::milliseconds(qMax<qint64>(0, ms - QDateTime::currentMSecsSinceEpoch())));
        if (FZone.directories().isEmpty())
            FZone.addPath(ZoneFolder);
    }

    void stop()
    {
        FFallback.stop();
        if (FExpiry) {
            FExpiry->setEnabled(false);
            const itimerspec never{};
            timerfd_settime(FTimer, TFD_TIMER_ABSTIME, &never, nullptr);
        }
        if (!FZone.directories().isEmpty())
            FZone.removePaths(FZone.directories());
    }

private:
    void expire()
    {
        // ECANCELED: the clock was set; the aim is gone and the owner aims
        // again from the new time.
        quint64 expirations = 0;
        if (FExpiry && read(FTimer, &expirations, sizeof expirations) < 0 && errno == EAGAIN)
            return;
        stop();
        FOwner.elapse();
    }

    void zoneChanged()
    {
        stop();
        FOwner.elapse();
    }

    SystemAlarmTimer &FOwner;
    const int FTimer;
    std::unique_ptr<QSocketNotifier> FExpiry;
    QTimer FFallback;
    QFileSystemWatcher FZone;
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
