// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the speaker component's melodies through the machine's real speaker
// device, for recording. "presets" plays all thirteen, half a second apart,
// and prints each note as frequency/duration; "stalled" plays psOK twice, the
// second time held up inside its first note as a busy window thread would
// hold it, and prints the notes as they should sound: unmoved; "ring SECONDS" repeats
// the alarm's Play and one-second Rest and prints the CPU time it took.
#include "components/DzOdeum.h"
#include "alarm/AlarmRhythm.h"
#include "platform/time/Clock.h"
#include "platform/sound/SpeakerHardware.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

#include <utility>

namespace {

// Far longer than a player that asks for each change as it comes could catch
// up: the melody told to the speaker ahead sounds on plan all the same.
constexpr quint32 StallMs = 300;

// The system's clock, whose next wait can be made to end late.
class StallingClock final : public Clock
{
public:
    QDateTime localNow() const override { return FClock.localNow(); }
    quint32 tickCount() const override { return FClock.tickCount(); }
    void waitForEvents(quint32 maxMs) override
    {
        FClock.waitForEvents(maxMs + std::exchange(FStallMs, 0));
    }
    void stallNextWait(quint32 ms) { FStallMs = ms; }

private:
    SystemClock FClock;
    quint32 FStallMs = 0;
};

void printNotes(QTextStream &out, const QList<TDzBeeper::Note> &notes)
{
    for (const TDzBeeper::Note &note : notes)
        out << note.frequency << '/' << note.duration << ' ';
    out << Qt::endl;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    StallingClock clock;
    const auto speaker = openSystemSpeaker();
    TDzBeeper beeper(nullptr, clock, *speaker);
    QTextStream out(stdout);

    if (arguments.value(1) == QLatin1String("ring")) {
        const qint64 seconds = arguments.value(2, QStringLiteral("60")).toLongLong();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < seconds * 1000) {
            beeper.Play();
            beeper.Rest(AlarmRestMs);
        }
        const double cpu = cpuSeconds() - cpuBefore;
        out << "cpu_seconds " << cpu << " wall_seconds " << wall.elapsed() / 1000.0
            << " cpu_percent " << 100.0 * cpu / (wall.elapsed() / 1000.0) << Qt::endl;
        return 0;
    }

    beeper.Rest(300);
    if (arguments.value(1) == QLatin1String("stalled")) {
        const QList<TDzBeeper::Note> notes = TDzBeeper::PresetNotes(TDzBeeper::psOK);
        printNotes(out, notes);
        beeper.PlayPreset(TDzBeeper::psOK);
        beeper.Rest(500);
        printNotes(out, notes);
        clock.stallNextWait(StallMs);
        beeper.PlayPreset(TDzBeeper::psOK);
        beeper.Rest(500);
        return 0;
    }
    for (int preset = TDzBeeper::psOK; preset <= TDzBeeper::psClimb; ++preset) {
        printNotes(out, TDzBeeper::PresetNotes(TDzBeeper::TPresetSound(preset)));
        beeper.PlayPreset(TDzBeeper::TPresetSound(preset));
        beeper.Rest(500);
    }
    return 0;
}
