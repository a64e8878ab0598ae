// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakerHardware.h"

#include "VirtualPcSpeaker.h"
#include "speaker/ConsoleSpeaker.h"
#include "speaker/EvdevSpeaker.h"
#include "speaker/ServerSpeaker.h"

namespace {

// The sound server whenever it answers, else the kernel's speaker. Where the
// console answers (always for root) it may have no speaker behind it at
// all, so a server that comes up late, or comes back, is used from its first
// answer on: the alarm is heard as soon as the server is there.
class ServerFirstSpeaker final : public SpeakerDevice
{
public:
    ServerFirstSpeaker(std::unique_ptr<ServerSpeaker> server, std::unique_ptr<SpeakerDevice> kernel)
        : FServer(std::move(server))
        , FKernel(std::move(kernel))
    {
    }

    bool detect() override { return true; }

    void beginTone(double frequency, Lateness late) override
    {
        FServer->beginTone(frequency, late);
        if (FServer->answering()) {
            endKernelTone(late);
            return;
        }
        FKernel->beginTone(frequency, late);
        FKernelSounding = true;
    }

    void endTone(Lateness late) override
    {
        FServer->endTone(late);
        endKernelTone(late);
    }

private:
    void endKernelTone(Lateness late)
    {
        if (FKernelSounding)
            FKernel->endTone(late);
        FKernelSounding = false;
    }

    std::unique_ptr<ServerSpeaker> FServer;
    std::unique_ptr<SpeakerDevice> FKernel;
    bool FKernelSounding = false;
};

std::unique_ptr<SpeakerDevice> answeringKernelDevice()
{
    std::unique_ptr<SpeakerDevice> devices[] = {
        std::make_unique<EvdevSpeaker>(),
        std::make_unique<ConsoleSpeaker>(),
    };
    for (auto &device : devices)
        if (device->detect())
            return std::move(device);
    return nullptr;
}

std::unique_ptr<SpeakerDevice> systemSpeakerDevice()
{
    auto soundServer = loadPulseSpeaker();
    auto kernel = answeringKernelDevice();
    if (!soundServer)
        return kernel;
    // Waits briefly for the server, so that a kernel speaker found beside
    // it is never sounded for nothing.
    soundServer->detect();
    if (!kernel)
        // Nothing else sounds: the server is asked again at each note, so
        // the alarm rings silently but on time until it is there.
        return soundServer;
    return std::make_unique<ServerFirstSpeaker>(std::move(soundServer), std::move(kernel));
}

} // namespace

std::unique_ptr<SpeakerHardware> openSystemSpeaker()
{
    return std::make_unique<VirtualPcSpeaker>(systemSpeakerDevice);
}
