// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/SpeakerHardware.h"
#include "platform/sound/SpeakerDevice.h"

#include <functional>
#include <memory>

// The PC's interval timer channel 2 and speaker gate, in software: writes to
// ports 0x42, 0x43 and 0x61 act as they would on the chip, and the square
// wave the chip would put out is played on a sound device. The device is
// opened when the speaker first sounds: most runs never do (file mode, an
// alarm turned off before its time), and a sound server's library costs
// every start of the program memory and time. Looked for ahead of the
// first note, it is found on a thread of its own, and no note waits for it.
class VirtualPcSpeaker final : public SpeakerHardware
{
public:
    // Gives the device to sound on, or none where nothing can sound.
    using DeviceOpener = std::function<std::unique_ptr<SpeakerDevice>()>;
    using SteadyNow = std::function<SpeakerDevice::Due()>;

    explicit VirtualPcSpeaker(DeviceOpener openDevice, SteadyNow now = [] { return std::chrono::steady_clock::now(); });
    ~VirtualPcSpeaker() override;

    bool systemIsNT() const override { return false; }
    void systemBeep(quint16, qint32) override {}
    quint8 portIn(quint16 port) override;
    void portOut(quint16 port, quint8 value) override;
    void setWriteLateness(quint32 ms) override;
    bool foresee(const QList<ToneAhead> &changes) override;
    void forgetForeseen() override;
    bool canSound() override;
    void findWhetherItSounds(std::function<void(bool sounds)> told) override;

private:
    struct DeviceSearch;

    bool gateOpen() const;
    void updateTone();
    // Where the melody's clock counts its moments: on whole milliseconds of
    // the steady clock.
    SpeakerDevice::Due wholeMillisecondNow() const;
    void openDevice();
    void startSearch();
    // The device, once found; none while it is still being looked for.
    SpeakerDevice *foundDevice();

    DeviceOpener FOpenDevice;
    SteadyNow FNow;
    std::unique_ptr<SpeakerDevice> FDevice;
    // Shared with the thread looking for the device, which may outlive the
    // speaker.
    std::shared_ptr<DeviceSearch> FSearch;
    quint8 FControl = 0;
    quint16 FDivisor = 0;
    quint8 FLowByte = 0;
    bool FExpectHighByte = false;
    bool FCounting = false;
    double FSoundingFrequency = 0;
    // When the port writes since the last lateness given were due.
    SpeakerDevice::Due FWritesDue;
};
