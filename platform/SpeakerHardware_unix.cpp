#include "SpeakerHardware.h"

#include "VirtualPcSpeaker.h"
#include "speaker/ConsoleSpeaker.h"
#include "speaker/EvdevSpeaker.h"
#include "speaker/PulseSpeaker.h"

namespace {

std::unique_ptr<SpeakerDevice> firstAnsweringDevice()
{
    auto soundServer = std::make_unique<PulseSpeaker>();
    if (soundServer->detect())
        return soundServer;
    std::unique_ptr<SpeakerDevice> kernelDevices[] = {
        std::make_unique<EvdevSpeaker>(),
        std::make_unique<ConsoleSpeaker>(),
    };
    for (auto &device : kernelDevices)
        if (device->detect())
            return std::move(device);
    // Nothing sounds yet. The sound server may still be starting (a program
    // started with the session often comes up first), and it is asked again
    // at each note, so the alarm is heard as soon as the server is there.
    return soundServer;
}

} // namespace

std::unique_ptr<SpeakerHardware> openSystemSpeaker()
{
    return std::make_unique<VirtualPcSpeaker>(firstAnsweringDevice());
}
