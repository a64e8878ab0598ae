// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the speaker component's melodies through the machine's real speaker
// device, for recording. "presets" plays all thirteen, half a second apart,
// and prints each note as frequency/duration; "ring SECONDS" repeats the
// alarm's Play and one-second Rest and prints the CPU time it took.
#include "components/DzOdeum.h"
#include "forms/AlarmRhythm.h"
#include "platform/Clock.h"
#include "platform/SpeakerHardware.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

namespace {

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
    SystemClock clock;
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
    for (int preset = TDzBeeper::psOK; preset <= TDzBeeper::psClimb; ++preset) {
        for (const TDzBeeper::Note &note : TDzBeeper::PresetNotes(TDzBeeper::TPresetSound(preset)))
            out << note.frequency << '/' << note.duration << ' ';
        out << Qt::endl;
        beeper.PlayPreset(TDzBeeper::TPresetSound(preset));
        beeper.Rest(500);
    }
    return 0;
}
