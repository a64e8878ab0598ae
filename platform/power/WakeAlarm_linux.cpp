// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/power/WakeAlarm.h"

#include "platform/power/DBusRequests.h"
#include "platform/power/WakeRight_linux.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>

#include <unistd.h>

namespace {

struct UnitProperty
{
    QString name;
    QDBusVariant value;
};
using UnitProperties = QList<UnitProperty>;

struct AuxiliaryUnit
{
    QString name;
    UnitProperties properties;
};

// When a timer elapses: a calendar event, "OnCalendar" and the time.
struct TimerCalendar
{
    QString base;
    QString calendar;
};

struct ExecCommand
{
    QString path;
    QStringList arguments;
    bool ignoreFailure;
};

} // namespace

Q_DECLARE_METATYPE(UnitProperty)
Q_DECLARE_METATYPE(AuxiliaryUnit)
Q_DECLARE_METATYPE(TimerCalendar)
Q_DECLARE_METATYPE(ExecCommand)

namespace {

QDBusArgument &operator<<(QDBusArgument &out, const UnitProperty &property)
{
    out.beginStructure();
    out << property.name << property.value;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, UnitProperty &property)
{
    in.beginStructure();
    in >> property.name >> property.value;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const AuxiliaryUnit &unit)
{
    out.beginStructure();
    out << unit.name << unit.properties;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, AuxiliaryUnit &unit)
{
    in.beginStructure();
    in >> unit.name >> unit.properties;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const TimerCalendar &calendar)
{
    out.beginStructure();
    out << calendar.base << calendar.calendar;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TimerCalendar &calendar)
{
    in.beginStructure();
    in >> calendar.base >> calendar.calendar;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const ExecCommand &command)
{
    out.beginStructure();
    out << command.path << command.arguments << command.ignoreFailure;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, ExecCommand &command)
{
    in.beginStructure();
    in >> command.path >> command.arguments >> command.ignoreFailure;
    in.endStructure();
    return in;
}

const QString Systemd = QStringLiteral("org.freedesktop.systemd1");
const QString SystemdPath = QStringLiteral("/org/freedesktop/systemd1");
const QString SystemdManager = QStringLiteral("org.freedesktop.systemd1.Manager");

// Plasma's power manager sets wake-ups for the session's programs with the
// right its own program was given at installation.
const QString PlasmaPower = QStringLiteral("org.kde.Solid.PowerManagement");
const QString PlasmaPowerPath = QStringLiteral("/org/kde/Solid/PowerManagement");

// From this version the user's service manager holds the right to set the
// machine's wake-up alarm (CAP_WAKE_ALARM); before it, its timers with
// WakeSystem fail to start ("Operation not permitted") and wake nothing.
constexpr int FirstSystemdThatWakesForUsers = 254;

// A started timer is asked how it stands this often, and this many times,
// until its start is through: the manager answers the start at once and
// starts it a moment later.
constexpr int TimerCheckIntervalMs = 100;
constexpr int TimerChecks = 20;

// The timer elapses within this much of the alarm's second; systemd's
// default of a minute, or even a second, would let the machine sleep
// through the second the alarm is for.
constexpr quint64 TimerAccuracyMicroseconds = 1000;

QDBusVariant variant(const QVariant &value)
{
    return QDBusVariant(value);
}

// A timer of the user's service manager that wakes the computer at the
// second, and the unit it starts then, which does nothing: the program
// itself rings. Where the program is killed, the timer still wakes the
// computer once, harmlessly.
QDBusMessage transientWakeTimer(const QString &name, const QDateTime &second)
{
    const QString calendar = second.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
    const QString description = QStringLiteral("Godzinarz: budzenie komputera na alarm o ")
                                + second.toString(QStringLiteral("HH:mm:ss"));
    const UnitProperties timer{
        {QStringLiteral("Description"), variant(description)},
        {QStringLiteral("TimersCalendar"),
         variant(QVariant::fromValue(QList<TimerCalendar>{{QStringLiteral("OnCalendar"), calendar}}))},
        {QStringLiteral("WakeSystem"), variant(true)},
        {QStringLiteral("AccuracyUSec"), variant(QVariant::fromValue(quint64(TimerAccuracyMicroseconds)))},
        {QStringLiteral("RemainAfterElapse"), variant(false)},
    };
    const QList<ExecCommand> nothing{{QStringLiteral("/bin/true"), {QStringLiteral("/bin/true")}, false}};
    const QList<AuxiliaryUnit> service{{name + QStringLiteral(".service"),
                                        {{QStringLiteral("Description"), variant(description)},
                                         {QStringLiteral("ExecStart"), variant(QVariant::fromValue(nothing))}}}};
    QDBusMessage start = QDBusMessage::createMethodCall(Systemd, SystemdPath, SystemdManager,
                                                        QStringLiteral("StartTransientUnit"));
    start << name + QStringLiteral(".timer") << QStringLiteral("replace") << QVariant::fromValue(timer)
          << QVariant::fromValue(service);
    return start;
}

int majorVersion(const QString &version)
{
    // "252.36-1~deb12u1", "257.9-1~deb13u1"
    return version.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('-'), 0, 0).toInt();
}

} // namespace

// The route is chosen at each arming: none where the alarm's own timer wakes
// the machine, the user's service manager where it can, Plasma's power
// manager where it runs with the right to, else logind's block on sleep,
// held while the alarm waits; where logind refuses that too, the arming is
// told. Answers arrive later; one for an arming since replaced is dropped.
class SystemWakeAlarm::Route : public QObject
{
public:
    Route()
    {
        qDBusRegisterMetaType<UnitProperty>();
        qDBusRegisterMetaType<UnitProperties>();
        qDBusRegisterMetaType<AuxiliaryUnit>();
        qDBusRegisterMetaType<QList<AuxiliaryUnit>>();
        qDBusRegisterMetaType<TimerCalendar>();
        qDBusRegisterMetaType<QList<TimerCalendar>>();
        qDBusRegisterMetaType<ExecCommand>();
        qDBusRegisterMetaType<QList<ExecCommand>>();
    }

    void wakeAt(const QDateTime &second, Unguarded unguarded)
    {
        withdraw(QDBus::NoBlock);
        FUnguarded = std::move(unguarded);
        if (programMayWakeTheComputer())
            return;
        const QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected()) {
            blockSleep(second);
            return;
        }
        QDBusMessage version = QDBusMessage::createMethodCall(
            Systemd, SystemdPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        version << SystemdManager << QStringLiteral("Version");
        whenAnswered(session.asyncCall(version), [this, second](const QDBusMessage &reply) {
            if (majorVersion(propertyValue(reply).toString()) >= FirstSystemdThatWakesForUsers)
                startTimer(second);
            else
                scheduleWithPlasma(second);
        });
    }

    void withdraw(QDBus::CallMode mode)
    {
        ++FArming;
        FSleepBlock = QDBusUnixFileDescriptor();
        stopTimer(mode);
        clearPlasmaWakeup(mode);
    }

private:
    void startTimer(const QDateTime &second)
    {
        const QString name = QStringLiteral("godzinarz-wake-%1-%2").arg(getpid()).arg(FArming);
        FTimer = name + QStringLiteral(".timer");
        whenAnswered(QDBusConnection::sessionBus().asyncCall(transientWakeTimer(name, second)),
                     [this, second](const QDBusMessage &reply) {
                         if (reply.type() == QDBusMessage::ReplyMessage)
                             checkTimerWaits(second, TimerChecks);
                         else
                             timerCannotWake(second);
                     });
    }

    // A manager whose version can wake may still lack the right to (a
    // distribution's user service without it): its timer then fails, and
    // the computer would sleep through the alarm. The timer counts only once
    // it is active and waiting for the second.
    void checkTimerWaits(const QDateTime &second, int checksLeft)
    {
        QDBusMessage unit = QDBusMessage::createMethodCall(Systemd, SystemdPath, SystemdManager,
                                                           QStringLiteral("GetUnit"));
        unit << FTimer;
        whenAnswered(QDBusConnection::sessionBus().asyncCall(unit), [=](const QDBusMessage &found) {
            const QString path = found.arguments().value(0).value<QDBusObjectPath>().path();
            if (found.type() != QDBusMessage::ReplyMessage || path.isEmpty()) {
                timerCannotWake(second);
                return;
            }
            whenAnswered(QDBusConnection::sessionBus().asyncCall(unitProperty(path, QStringLiteral("Unit"),
                                                                              QStringLiteral("ActiveState"))),
                         [=](const QDBusMessage &state) {
                             const QString activeState = propertyValue(state).toString();
                             if (activeState == QLatin1String("active"))
                                 checkTimerAimed(path, second);
                             else if (activeState == QLatin1String("failed") || checksLeft <= 1)
                                 timerCannotWake(second);
                             else
                                 QTimer::singleShot(TimerCheckIntervalMs, this, [=, arming = FArming] {
                                     if (arming == FArming)
                                         checkTimerWaits(second, checksLeft - 1);
                                 });
                         });
        });
    }

    void checkTimerAimed(const QString &path, const QDateTime &second)
    {
        whenAnswered(QDBusConnection::sessionBus().asyncCall(
                         unitProperty(path, QStringLiteral("Timer"), QStringLiteral("NextElapseUSecRealtime"))),
                     [=](const QDBusMessage &next) {
                         if (propertyValue(next).toULongLong() == 0)
                             timerCannotWake(second);
                     });
    }

    // The timer is let go (a failed one is forgotten by the manager only
    // when told) and the computer kept awake instead.
    void timerCannotWake(const QDateTime &second)
    {
        if (!FTimer.isEmpty()) {
            QDBusMessage forget = QDBusMessage::createMethodCall(Systemd, SystemdPath, SystemdManager,
                                                                 QStringLiteral("ResetFailedUnit"));
            forget << FTimer;
            withdrawBy(forget, QDBus::NoBlock);
        }
        stopTimer(QDBus::NoBlock);
        blockSleep(second);
    }

    void stopTimer(QDBus::CallMode mode)
    {
        if (FTimer.isEmpty())
            return;
        QDBusMessage stop = QDBusMessage::createMethodCall(Systemd, SystemdPath, SystemdManager,
                                                           QStringLiteral("StopUnit"));
        stop << FTimer << QStringLiteral("replace");
        withdrawBy(stop, mode);
        FTimer.clear();
    }

    static QDBusMessage unitProperty(const QString &path, const QString &interface, const QString &name)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(Systemd, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.systemd1.") + interface << name;
        return get;
    }

    static QVariant propertyValue(const QDBusMessage &reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    void scheduleWithPlasma(const QDateTime &second)
    {
        // Plasma calls the program back after the wake-up; the alarm's own
        // timer already rings, so the call finds nothing and is ignored.
        const QDBusConnection session = QDBusConnection::sessionBus();
        QDBusMessage schedule = QDBusMessage::createMethodCall(PlasmaPower, PlasmaPowerPath, PlasmaPower,
                                                               QStringLiteral("scheduleWakeup"));
        schedule << session.baseService() << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))
                 << quint64(second.toSecsSinceEpoch());
        whenAnswered(session.asyncCall(schedule), [this, second](const QDBusMessage &reply) {
            if (reply.type() != QDBusMessage::ReplyMessage) {
                blockSleep(second);
                return;
            }
            FPlasmaWakeup = reply.arguments().value(0).toUInt();
            checkPlasmaMayWake(second);
        });
    }

    // Plasma answers with a cookie even where its power manager was not
    // given the right to wake the computer (its installation only warns
    // when it cannot give it): the wake-up is then a promise nobody keeps.
    void checkPlasmaMayWake(const QDateTime &second)
    {
        QDBusMessage owner = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        owner << PlasmaPower;
        whenAnswered(QDBusConnection::sessionBus().asyncCall(owner), [this, second](const QDBusMessage &reply) {
            const pid_t process = pid_t(reply.arguments().value(0).toUInt());
            if (reply.type() == QDBusMessage::ReplyMessage && processMayWakeTheComputer(process))
                return;
            clearPlasmaWakeup(QDBus::NoBlock);
            blockSleep(second);
        });
    }

    void clearPlasmaWakeup(QDBus::CallMode mode)
    {
        if (!FPlasmaWakeup)
            return;
        QDBusMessage clear = QDBusMessage::createMethodCall(PlasmaPower, PlasmaPowerPath, PlasmaPower,
                                                            QStringLiteral("clearWakeup"));
        clear << int(FPlasmaWakeup);
        withdrawBy(clear, mode);
        FPlasmaWakeup = 0;
    }

    // At the end of the program the request must leave before it does.
    static void withdrawBy(const QDBusMessage &request, QDBus::CallMode mode)
    {
        constexpr int DeliveryTimeoutMs = 250;
        QDBusConnection::sessionBus().call(request, mode, DeliveryTimeoutMs);
    }

    void blockSleep(const QDateTime &second)
    {
        const quint64 arming = FArming;
        const QString why = QStringLiteral("Alarm o ") + second.toString(QStringLiteral("HH:mm:ss"));
        requestSleepBlock(
            this, QStringLiteral("sleep"), why,
            [this, arming](const QDBusUnixFileDescriptor &block) {
                if (arming == FArming)
                    FSleepBlock = block;
            },
            [this, arming] {
                if (arming == FArming && FUnguarded)
                    FUnguarded();
            });
    }

    // Runs answered with the reply, unless the arming it was for is over.
    void whenAnswered(const QDBusPendingCall &call, std::function<void(const QDBusMessage &)> answered)
    {
        const quint64 arming = FArming;
        ::whenAnswered(this, call, [this, arming, answered = std::move(answered)](const QDBusMessage &reply) {
            if (arming == FArming)
                answered(reply);
        });
    }

    quint64 FArming = 0;
    Unguarded FUnguarded;
    QString FTimer;
    // Plasma's cookie for the wake-up it holds; 0 for none.
    uint FPlasmaWakeup = 0;
    QDBusUnixFileDescriptor FSleepBlock;
};

SystemWakeAlarm::SystemWakeAlarm()
    : FRoute(std::make_unique<Route>())
{
}

SystemWakeAlarm::~SystemWakeAlarm()
{
    FRoute->withdraw(QDBus::Block);
}

void SystemWakeAlarm::wakeAt(const QDateTime &second, Unguarded unguarded)
{
    FRoute->wakeAt(second, std::move(unguarded));
}

void SystemWakeAlarm::withdraw()
{
    FRoute->withdraw(QDBus::NoBlock);
}
