// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/power/WakeRight_linux.h"

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/timerfd.h>
#include <unistd.h>

// Finds out whether a process may wake the computer: for this program by making an alarm timer,
// for another by reading its effective capabilities from /proc.
bool programMayWakeTheComputer()
{
    // Tried once, at the first call; later calls return the same answer.
    static const bool may = [] {
        const int timer = timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
        if (timer < 0)
            return false;
        close(timer);
        return true;
    }();
    return may;
}

bool processMayWakeTheComputer(pid_t process)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // "CapEff:\t0000000800000000": the capabilities it acts with, in hex.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (!line.startsWith("CapEff:"))
            continue;
        bool read = false;
        const qulonglong effective = line.mid(7).trimmed().toULongLong(&read, 16);
        // CAP_WAKE_ALARM is bit 35: 0x800000000 shifted right by 35 leaves 1. A value that does
        // not parse as hex gives false.
        return read && (effective >> CAP_WAKE_ALARM & 1);
    }
    return false;
}
