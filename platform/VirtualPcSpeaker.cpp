// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualPcSpeaker.h"

#include "speaker/SpeakerDevice.h"

namespace {
constexpr quint16 Channel2Port = 0x42;
constexpr quint16 CommandPort = 0x43;
constexpr quint16 ControlPort = 0x61;
} // namespace

VirtualPcSpeaker::VirtualPcSpeaker(std::unique_ptr<SpeakerDevice> device)
    : FDevice(std::move(device))
{
}

VirtualPcSpeaker::~VirtualPcSpeaker()
{
    if (FSounding > 0)
        FDevice->endTone();
}

quint8 VirtualPcSpeaker::portIn(quint16 port)
{
    return port == ControlPort ? FControl : 0;
}

void VirtualPcSpeaker::portOut(quint16 port, quint8 value)
{
    switch (port) {
    case ControlPort:
        FControl = value;
        break;
    case CommandPort:
        // A control word for channel 2 stops its counter until a new count
        // has been loaded, low byte first.
        if ((value & 0xC0) == 0x80) {
            FCounting = false;
            FExpectHighByte = false;
        }
        break;
    case Channel2Port:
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

void VirtualPcSpeaker::updateTone()
{
    // A divisor of 0 counts as 65536 on the chip.
    const double frequency = gateOpen() && FCounting ? double(TimerClock) / (FDivisor ? FDivisor : 65536) : 0;
    if (frequency == FSounding)
        return;
    FSounding = frequency;
    if (frequency > 0)
        FDevice->beginTone(frequency);
    else
        FDevice->endTone();
}
