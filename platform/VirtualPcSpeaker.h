// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeakerHardware.h"
#include "speaker/SpeakerDevice.h"

#include <memory>

// The PC's interval timer channel 2 and speaker gate, in software: writes to
// ports 0x42, 0x43 and 0x61 act as they would on the chip, and the square
// wave the chip would put out is played on a sound device.
class VirtualPcSpeaker final : public SpeakerHardware
{
public:
    explicit VirtualPcSpeaker(std::unique_ptr<SpeakerDevice> device);
    ~VirtualPcSpeaker() override;

    bool systemIsNT() const override { return false; }
    void systemBeep(quint16, qint32) override {}
    quint8 portIn(quint16 port) override;
    void portOut(quint16 port, quint8 value) override;
    void setWriteLateness(quint32 ms) override;

private:
    bool gateOpen() const;
    void updateTone();

    std::unique_ptr<SpeakerDevice> FDevice;
    quint8 FControl = 0;
    quint16 FDivisor = 0;
    quint8 FLowByte = 0;
    bool FExpectHighByte = false;
    bool FCounting = false;
    double FSoundingFrequency = 0;
    SpeakerDevice::Lateness FLateness{0};
};
