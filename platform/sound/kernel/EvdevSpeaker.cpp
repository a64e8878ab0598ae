// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/kernel/EvdevSpeaker.h"

#include <QDir>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

namespace {

void sendTone(int device, int frequency)
{
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = frequency;
    // A full or vanished device loses the note; it must never stop the alarm.
    [[maybe_unused]] const ssize_t written = write(device, &event, sizeof(event));
}

// The kernel keeps a tone sounding after its process is gone, so the speaker
// is silenced again at exit, however the program ends there (Qt calls exit()
// when the X server goes away).
int deviceToSilenceAtExit = -1;

void silenceDeviceAtExit()
{
    if (deviceToSilenceAtExit >= 0)
        sendTone(deviceToSilenceAtExit, 0);
}

bool hasToneCapability(int device)
{
    unsigned long soundBits = 0;
    if (ioctl(device, EVIOCGBIT(EV_SND, sizeof(soundBits)), &soundBits) < 0)
        return false;
    return soundBits & (1UL << SND_TONE);
}

} // namespace

EvdevSpeaker::~EvdevSpeaker()
{
    if (FDevice < 0)
        return;
    deviceToSilenceAtExit = -1;
    close(FDevice);
}

bool EvdevSpeaker::detect()
{
    const QDir inputs(QStringLiteral("/dev/input"));
    const QStringList events = inputs.entryList({QStringLiteral("event*")}, QDir::System);
    for (const QString &name : events) {
        const int device = open(QFile::encodeName(inputs.filePath(name)).constData(),
                                O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        if (device < 0)
            continue;
        if (hasToneCapability(device)) {
            FDevice = device;
            deviceToSilenceAtExit = device;
            [[maybe_unused]] static const int registered = std::atexit(silenceDeviceAtExit);
            return true;
        }
        close(device);
    }
    return false;
}

void EvdevSpeaker::beginTone(double frequency, Due)
{
    if (FDevice >= 0)
        sendTone(FDevice, static_cast<int>(std::lround(frequency)));
}

void EvdevSpeaker::endTone(Due)
{
    if (FDevice >= 0)
        sendTone(FDevice, 0);
}
