// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

// Beside the program in its build folder; installed, in the program's own
// folder of libraries (the path from the program's folder comes from the
// build).
QStringList moduleCandidates()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(GODZINARZ_SOUND_MODULE);
    return {programFolder + QLatin1Char('/') + name,
            programFolder + QStringLiteral("/" GODZINARZ_MODULES_FROM_PROGRAM "/") + name};
}

// The module's function that makes a device; null, said once, where the
// module cannot be loaded.
QFunctionPointer resolveInSoundModule(const char *maker)
{
    QStringList failures;
    for (const QString &path : moduleCandidates()) {
        QLibrary module(path);
        if (const QFunctionPointer make = module.resolve(maker))
            return make;
        failures.append(module.errorString());
    }
    static bool said = false;
    if (!std::exchange(said, true))
        qWarning("Godzinarz: nie można wczytać modułu dźwięku (%s); alarm zabrzmi tylko w głośniczku "
                 "komputera, jeśli go ma",
                 qPrintable(failures.join(QStringLiteral("; "))));
    return nullptr;
}

template<typename Device>
std::unique_ptr<Device> loadDevice(const char *maker)
{
    const auto make = reinterpret_cast<Device *(*)()>(resolveInSoundModule(maker));
    return std::unique_ptr<Device>(make ? make() : nullptr);
}

} // namespace

std::unique_ptr<ServerSpeaker> loadPulseSpeaker()
{
    return loadDevice<ServerSpeaker>("godzinarz_pulse_speaker");
}

std::unique_ptr<SpeakerDevice> loadAlsaSpeaker()
{
    return loadDevice<SpeakerDevice>("godzinarz_alsa_speaker");
}
