// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualPcSpeaker.h"

#include "PcSpeakerPorts.h"

using namespace PcSpeakerPorts;

VirtualPcSpeaker::VirtualPcSpeaker(DeviceOpener openDevice)
    : FOpenDevice(std::move(openDevice))
{
}

VirtualPcSpeaker::~VirtualPcSpeaker()
{
    if (FDevice && FSoundingFrequency > 0)
        FDevice->endTone(SpeakerDevice::Lateness{0});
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

void VirtualPcSpeaker::setWriteLateness(quint32 ms)
{
    FLateness = SpeakerDevice::Lateness(ms);
}

void VirtualPcSpeaker::updateTone()
{
    // A divisor of 0 counts as 65536 on the chip.
    const double frequency = gateOpen() && FCounting ? double(TimerClock) / (FDivisor ? FDivisor : 65536) : 0;
    if (frequency == FSoundingFrequency)
        return;
    FSoundingFrequency = frequency;
    if (frequency > 0 && FOpenDevice) {
        const auto start = std::chrono::steady_clock::now();
        openDevice();
        // The tone was due when it was asked for, not once the device was open.
        FLateness += std::chrono::duration_cast<SpeakerDevice::Lateness>(std::chrono::steady_clock::now() - start);
    }
    if (!FDevice)
        return;
    if (frequency > 0)
        FDevice->beginTone(frequency, FLateness);
    else
        FDevice->endTone(FLateness);
}

void VirtualPcSpeaker::openDevice()
{
    FDevice = FOpenDevice();
    FOpenDevice = nullptr;
}

bool VirtualPcSpeaker::canSound()
{
    if (FOpenDevice)
        openDevice();
    return FDevice && FDevice->answering();
}
