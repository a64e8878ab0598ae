// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/time/AlarmTimer.h"
#include "platform/time/Clock.h"
#include "platform/Platform.h"
#include "platform/power/ScreenWake.h"
#include "platform/shell/ShellOpen.h"
#include "platform/sound/SpeakerHardware.h"
#include "platform/power/WakeAlarm.h"
#include "platform/sound/SpeakerDevice.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>

// A clock the test sets by hand. Waits dispatch what is pending and then
// jump straight to their deadline, so a one-second rest takes no time.
class FakeClock final : public Clock
{
public:
    QDateTime now = QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0));
    quint32 ticks = 0;
    // Runs inside every wait, after the pending events: a test's "meanwhile".
    std::function<void()> duringWait;
    // Every wait wakes up this much after its deadline, as on a busy machine.
    quint32 oversleepMs = 0;

    QDateTime localNow() const override { return now; }
    quint32 tickCount() const override { return ticks; }
    void waitForEvents(quint32 maxMs) override
    {
        QCoreApplication::processEvents();
        if (duringWait)
            duringWait();
        ticks += maxMs + oversleepMs;
        now = now.addMSecs(maxMs + oversleepMs);
    }
};

// A timer the test fires by hand, as the system does at the aimed moment or
// when the clock is set.
class FakeAlarmTimer final : public AlarmTimer
{
public:
    // Where the system's timer stands; null while stopped.
    QDateTime moment;
    void fire()
    {
        moment = QDateTime();
        elapse();
    }

protected:
    void startAt(const QDateTime &at) override { moment = at; }
    void stop() override { moment = QDateTime(); }
};

class FakeShell final : public ShellOpen
{
public:
    QStringList opened;
    bool succeeds = true;

    bool open(const QString &absolutePath) override
    {
        opened.append(absolutePath);
        return succeeds;
    }
};

class FakeScreenWake final : public ScreenWake
{
public:
    int wakes = 0;
    bool keptAwake = false;
    int awakeHolds = 0;
    void wake() override { ++wakes; }
    void keepAwake() override
    {
        keptAwake = true;
        ++awakeHolds;
    }
    void allowSleep() override { keptAwake = false; }
};

class FakeWakeAlarm final : public WakeAlarm
{
public:
    // Each second the computer was asked to wake at, in order.
    QList<QDateTime> asked;
    bool armed = false;
    // The computer can be neither woken nor kept awake.
    bool unguarded = false;
    void wakeAt(const QDateTime &second, Unguarded told) override
    {
        asked.append(second);
        armed = true;
        if (unguarded && told)
            told();
    }
    void withdraw() override { armed = false; }
};

// Port and beep traffic as the tone output produced it, in order.
class RecordingSpeaker final : public SpeakerHardware
{
public:
    struct Access
    {
        char kind; // 'i' port read, 'o' port write, 'b' system beep
        quint16 port;
        quint32 value;
        bool operator==(const Access &other) const
        {
            return kind == other.kind && port == other.port && value == other.value;
        }
    };

    bool nt = false;
    // Nothing on the machine would sound.
    bool silent = false;
    quint8 control = 0;
    QList<Access> log;

    // Finding out whether anything sounds never ends, as with a sound
    // server that takes the connection and never answers.
    bool searchHangs = false;

    // Plays from a buffer: the melodies told ahead are counted, and whether
    // one is still to come, not taken back.
    bool playsAhead = false;
    int melodiesToldAhead = 0;
    bool toldAheadToCome = false;

    bool foresee(const QList<ToneAhead> &) override
    {
        melodiesToldAhead += playsAhead;
        toldAheadToCome = playsAhead;
        return playsAhead;
    }
    void forgetForeseen() override { toldAheadToCome = false; }

    bool canSound() override { return !silent; }
    void findWhetherItSounds(std::function<void(bool)> told) override
    {
        if (!searchHangs)
            told(canSound());
    }

    bool systemIsNT() const override { return nt; }
    void systemBeep(quint16 frequency, qint32 duration) override
    {
        log.append({'b', frequency, quint32(duration)});
    }
    quint8 portIn(quint16 port) override
    {
        log.append({'i', port, 0});
        return port == 0x61 ? control : 0;
    }
    void portOut(quint16 port, quint8 value) override
    {
        log.append({'o', port, value});
        if (port == 0x61)
            control = value;
    }
    QList<Access> writes() const
    {
        QList<Access> only;
        for (const Access &access : log)
            if (access.kind != 'i')
                only.append(access);
        return only;
    }
};

// The fake clock's ticks as the steady clock a virtual speaker reads.
inline std::function<SpeakerDevice::Due()> steadyNowOf(const FakeClock &clock)
{
    return [&clock] { return SpeakerDevice::Due(std::chrono::milliseconds(clock.ticks)); };
}

// Tones as a sound device received them, stamped with the moment on the fake
// clock each change was due.
class RecordingDevice final : public SpeakerDevice
{
public:
    struct Event
    {
        double frequency; // 0 = end of tone
        quint32 at;
    };

    QList<Event> events;
    QList<Due> dues; // each change's, to the nanosecond
    // Plays from a buffer, as a sound server's stream does: the changes told
    // ahead are placed, and noted here; forgetting them is noted too.
    bool playsAhead = false;
    QList<Event> toldAhead;
    int forgotten = 0;

    bool detect() override { return true; }
    void beginTone(double frequency, Due due) override { record(frequency, due); }
    void endTone(Due due) override { record(0, due); }
    bool foresee(double frequency, Due due) override
    {
        if (playsAhead)
            toldAhead.append({frequency, tickOf(due)});
        return playsAhead;
    }
    void forgetForeseen() override { ++forgotten; }

    // Re-opening the gate restarts the chip with its old count until the
    // new one is loaded, all due at one moment; only what lasts counts.
    QList<Event> lastingEvents() const
    {
        QList<Event> lasting;
        for (const Event &change : events) {
            if (!lasting.isEmpty() && lasting.last().at == change.at)
                lasting.removeLast();
            lasting.append(change);
        }
        return lasting;
    }

private:
    static quint32 tickOf(Due due)
    {
        return quint32(std::chrono::duration_cast<std::chrono::milliseconds>(due.time_since_epoch()).count());
    }
    void record(double frequency, Due due)
    {
        events.append({frequency, tickOf(due)});
        dues.append(due);
    }
};

struct FakePlatform
{
    FakeClock clock;
    FakeAlarmTimer alarmTimer;
    FakeShell shell;
    FakeScreenWake screen;
    RecordingSpeaker speaker;
    FakeWakeAlarm wakeAlarm;
    Platform platform{clock, alarmTimer, shell, screen, speaker, wakeAlarm};
};
