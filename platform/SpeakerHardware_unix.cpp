#include "SpeakerHardware.h"

#include "VirtualPcSpeaker.h"
#include "speaker/ConsoleSpeaker.h"
#include "speaker/EvdevSpeaker.h"
#include "speaker/NullSpeaker.h"
#include "speaker/PulseSpeaker.h"

namespace {

std::unique_ptr<SpeakerDevice> firstAnsweringDevice()
{
    std::unique_ptr<SpeakerDevice> candidates[] = {
        std::make_unique<PulseSpeaker>(),
        std::make_unique<EvdevSpeaker>(),
        std::make_unique<ConsoleSpeaker>(),
    };
    for (auto &device : candidates)
        if (device->detect())
            return std::move(device);
    return std::make_unique<NullSpeaker>();
}

} // namespace

std::unique_ptr<SpeakerHardware> openSystemSpeaker()
{
    return std::make_unique<VirtualPcSpeaker>(firstAnsweringDevice());
}
