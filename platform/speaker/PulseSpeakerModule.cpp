// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerSpeaker.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using MakeServerSpeaker = ServerSpeaker *(*)();

// Beside the program in its build folder; installed, in the program's own
// folder of libraries (the path from the program's folder comes from the
// build).
QStringList moduleCandidates()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(GODZINARZ_PULSE_MODULE);
    return {programFolder + QLatin1Char('/') + name,
            programFolder + QStringLiteral("/" GODZINARZ_MODULES_FROM_PROGRAM "/") + name};
}

} // namespace

std::unique_ptr<ServerSpeaker> loadPulseSpeaker()
{
    QStringList failures;
    for (const QString &path : moduleCandidates()) {
        QLibrary module(path);
        const auto make = reinterpret_cast<MakeServerSpeaker>(module.resolve("godzinarz_pulse_speaker"));
        if (make)
            return std::unique_ptr<ServerSpeaker>(make());
        failures.append(module.errorString());
    }
    qWarning("Godzinarz: nie można wczytać modułu dźwięku (%s); alarm zabrzmi tylko w głośniczku "
             "komputera, jeśli go ma",
             qPrintable(failures.join(QStringLiteral("; "))));
    return nullptr;
}
