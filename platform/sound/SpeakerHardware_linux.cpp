// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SpeakerHardware.h"

#include "platform/sound/VirtualPcSpeaker.h"
#include "platform/sound/kernel/ConsoleSpeaker.h"
#include "platform/sound/kernel/EvdevSpeaker.h"
#include "platform/sound/SoundModule.h"

namespace {

// The sound server whenever it answers, else the machine's own device (a
// sound card, the kernel's speaker). Where the console answers (always for
// root) it may have no speaker behind it at all, so a server that comes up
// late, or comes back, is used from its first answer on: the alarm is heard
// as soon as the server is there.
class ServerFirstSpeaker final : public SpeakerDevice
{
public:
    ServerFirstSpeaker(std::unique_ptr<ServerSpeaker> server, std::unique_ptr<SpeakerDevice> local)
        : FServer(std::move(server))
        , FLocal(std::move(local))
    {
    }

    bool detect() override { return true; }

    void beginTone(double frequency, Due due) override
    {
        FServer->beginTone(frequency, due);
        if (FServer->answering()) {
            endLocalTone(due);
            return;
        }
        FLocal->beginTone(frequency, due);
        FLocalSounding = true;
    }

    void endTone(Due due) override
    {
        FServer->endTone(due);
        endLocalTone(due);
    }

    bool answering() const override { return FServer->answering() || FLocal->answering(); }

    // Told to the device that will sound it.
    bool foresee(double frequency, Due due) override
    {
        return FServer->answering() ? FServer->foresee(frequency, due) : FLocal->foresee(frequency, due);
    }

    void forgetForeseen() override
    {
        FServer->forgetForeseen();
        FLocal->forgetForeseen();
    }

private:
    void endLocalTone(Due due)
    {
        if (FLocalSounding)
            FLocal->endTone(due);
        FLocalSounding = false;
    }

    std::unique_ptr<ServerSpeaker> FServer;
    std::unique_ptr<SpeakerDevice> FLocal;
    bool FLocalSounding = false;
};

// Where no sound server answers: ALSA's default device (a sound card, heard
// by root and in a session without a server), else the kernel's speaker.
std::unique_ptr<SpeakerDevice> answeringLocalDevice()
{
    std::unique_ptr<SpeakerDevice> devices[] = {
        loadAlsaSpeaker(),
        std::make_unique<EvdevSpeaker>(),
        std::make_unique<ConsoleSpeaker>(),
    };
    for (auto &device : devices)
        if (device && device->detect())
            return std::move(device);
    return nullptr;
}

std::unique_ptr<SpeakerDevice> systemSpeakerDevice()
{
    auto soundServer = loadPulseSpeaker();
    // The server is asked first and waited for briefly, so that a device
    // found beside it is never sounded for nothing.
    if (soundServer)
        soundServer->detect();
    auto local = answeringLocalDevice();
    if (!soundServer)
        return local;
    if (!local)
        // Nothing else sounds: the server is asked again at each note, so
        // the alarm rings silently but on time until it is there.
        return soundServer;
    return std::make_unique<ServerFirstSpeaker>(std::move(soundServer), std::move(local));
}

} // namespace

std::unique_ptr<SpeakerHardware> openSystemSpeaker()
{
    return std::make_unique<VirtualPcSpeaker>(systemSpeakerDevice);
}
