// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/VirtualPcSpeaker.h"

#include "platform/sound/PcSpeakerPorts.h"

#include <mutex>
#include <thread>
#include <vector>

using namespace PcSpeakerPorts;

struct VirtualPcSpeaker::DeviceSearch
{
    std::mutex lock;
    bool done = false;
    std::unique_ptr<SpeakerDevice> device;
    std::vector<std::function<void(bool)>> waiting;
};

VirtualPcSpeaker::VirtualPcSpeaker(DeviceOpener openDevice, SteadyNow now)
    : FOpenDevice(std::move(openDevice))
    , FNow(std::move(now))
    , FWritesDue(FNow())
{
}

VirtualPcSpeaker::~VirtualPcSpeaker()
{
    if (foundDevice() && FSoundingFrequency > 0)
        FDevice->endTone(FNow());
}

bool VirtualPcSpeaker::gateOpen() const
{
    return (FControl & SpeakerGate) == SpeakerGate;
}

quint8 VirtualPcSpeaker::portIn(quint16 port)
{
    return port == Control ? FControl : 0;
}

void VirtualPcSpeaker::portOut(quint16 port, quint8 value)
{
    switch (port) {
    case Control:
        FControl = value;
        break;
    case Command:
        // A control word for channel 2 stops its counter until a new count
        // has been loaded, low byte first.
        if ((value & 0xC0) == 0x80) {
            FCounting = false;
            FExpectHighByte = false;
        }
        break;
    case Channel2:
        if (!FExpectHighByte) {
            FLowByte = value;
            FExpectHighByte = true;
            return;
        }
        FDivisor = static_cast<quint16>(FLowByte | (value << 8));
        FExpectHighByte = false;
        FCounting = true;
        break;
    default:
        return;
    }
    updateTone();
}

SpeakerDevice::Due VirtualPcSpeaker::wholeMillisecondNow() const
{
    // A note's end and the next note's start, each given as lateness from
    // the same planned moment, then land on one sample rather than up to a
    // millisecond apart (a sliver of silence inside the melody, or of the
    // note before).
    return std::chrono::floor<std::chrono::milliseconds>(FNow());
}

void VirtualPcSpeaker::setWriteLateness(quint32 ms)
{
    FWritesDue = wholeMillisecondNow() - std::chrono::milliseconds(ms);
}

bool VirtualPcSpeaker::foresee(const QList<ToneAhead> &changes)
{
    // From before the device opens: the changes stay due when planned.
    const SpeakerDevice::Due now = wholeMillisecondNow();
    // Told ahead, the first melody's notes are its first sound.
    if (FOpenDevice)
        openDevice();
    SpeakerDevice *device = foundDevice();
    if (!device)
        return false;
    for (const ToneAhead &change : changes) {
        const double frequency = change.noteFrequency ? chipFrequency(divisorFor(change.noteFrequency)) : 0;
        if (!device->foresee(frequency, now + std::chrono::milliseconds(change.inMs)))
            return false;
    }
    return true;
}

void VirtualPcSpeaker::forgetForeseen()
{
    SpeakerDevice *device = foundDevice();
    if (!device)
        return;
    device->forgetForeseen();
    // Silent now, it stays silent from now on, which takes the place of what
    // was told for later. A note sounding now goes on until its end is asked
    // for, which does the same.
    if (FSoundingFrequency == 0)
        device->endTone(wholeMillisecondNow());
}

void VirtualPcSpeaker::updateTone()
{
    const double frequency = gateOpen() && FCounting ? chipFrequency(FDivisor) : 0;
    if (frequency == FSoundingFrequency)
        return;
    FSoundingFrequency = frequency;
    // The tone stays due when it was asked for, however long the device
    // takes to open.
    if (frequency > 0 && FOpenDevice)
        openDevice();
    SpeakerDevice *device = foundDevice();
    if (!device)
        return;
    if (frequency > 0)
        device->beginTone(frequency, FWritesDue);
    else
        device->endTone(FWritesDue);
}

void VirtualPcSpeaker::openDevice()
{
    FDevice = FOpenDevice();
    FOpenDevice = nullptr;
}

void VirtualPcSpeaker::startSearch()
{
    FSearch = std::make_shared<DeviceSearch>();
    // Detached: a search held up by a sound server must not hold up the end
    // of the program either.
    std::thread([search = FSearch, open = std::exchange(FOpenDevice, nullptr)] {
        auto device = open();
        const bool sounds = device && device->answering();
        std::vector<std::function<void(bool)>> waiting;
        {
            std::lock_guard lock(search->lock);
            search->device = std::move(device);
            search->done = true;
            waiting.swap(search->waiting);
        }
        for (const auto &told : waiting)
            told(sounds);
    }).detach();
}

SpeakerDevice *VirtualPcSpeaker::foundDevice()
{
    if (FDevice || !FSearch)
        return FDevice.get();
    {
        std::lock_guard lock(FSearch->lock);
        if (!FSearch->done)
            return nullptr;
        FDevice = std::move(FSearch->device);
    }
    FSearch.reset();
    return FDevice.get();
}

bool VirtualPcSpeaker::canSound()
{
    if (FOpenDevice)
        startSearch();
    SpeakerDevice *device = foundDevice();
    return device && device->answering();
}

void VirtualPcSpeaker::findWhetherItSounds(std::function<void(bool sounds)> told)
{
    if (FOpenDevice)
        startSearch();
    if (FSearch) {
        std::unique_lock lock(FSearch->lock);
        if (!FSearch->done) {
            FSearch->waiting.push_back(std::move(told));
            return;
        }
    }
    told(canSound());
}
