// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"

#include "platform/PcSpeakerPorts.h"
#include "platform/VirtualPcSpeaker.h"

#include <QTest>

#include <chrono>
#include <thread>

using namespace PcSpeakerPorts;

namespace {

// Sets channel 2 to a square wave of count 2711 (440 Hz), gate untouched.
void loadCount(VirtualPcSpeaker &speaker)
{
    speaker.portOut(Command, SquareWaveOnChannel2);
    speaker.portOut(Channel2, 0x97);
    speaker.portOut(Channel2, 0x0A);
}

} // namespace

// The PC speaker's ports in software: what the chip would sound is played.
class VirtualPcSpeakerTest : public QObject
{
    Q_OBJECT

private slots:
    void soundsTheChipsFrequency();
    void opensTheDeviceAtTheFirstSound();
    void staysSilentWithoutADevice();
};

void VirtualPcSpeakerTest::soundsTheChipsFrequency()
{
    FakeClock clock;
    auto recording = std::make_unique<RecordingDevice>(clock);
    RecordingDevice *device = recording.get();
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); });
    // Gate opened before the count is loaded: nothing sounds until the high byte.
    speaker.portOut(Control, speaker.portIn(Control) | SpeakerGate);
    speaker.portOut(Command, SquareWaveOnChannel2);
    speaker.portOut(Channel2, 0x97);
    QVERIFY(device->events.isEmpty());
    speaker.portOut(Channel2, 0x0A);
    QCOMPARE(device->events.size(), 1);
    QCOMPARE(device->events[0].frequency, double(TimerClock) / 2711);
    // Only the data bit set: the gate alone does not sound.
    speaker.portOut(Control, 0x02);
    QCOMPARE(device->events.size(), 2);
    QCOMPARE(device->events[1].frequency, 0.0);
}

void VirtualPcSpeakerTest::opensTheDeviceAtTheFirstSound()
{
    FakeClock clock;
    clock.ticks = 1000;
    RecordingDevice *device = nullptr;
    int opened = 0;
    constexpr int OpeningMs = 30;
    VirtualPcSpeaker speaker([&] {
        ++opened;
        std::this_thread::sleep_for(std::chrono::milliseconds(OpeningMs));
        auto recording = std::make_unique<RecordingDevice>(clock);
        device = recording.get();
        return recording;
    });
    // Loading a count with the gate shut sounds nothing: no device yet.
    loadCount(speaker);
    QCOMPARE(opened, 0);
    speaker.setWriteLateness(5);
    speaker.portOut(Control, SpeakerGate);
    QCOMPARE(opened, 1);
    QVERIFY(device);
    QCOMPARE(device->events.size(), 1);
    // The note was due when the gate opened, before the device was: the
    // time spent opening it is lateness the device can make up.
    QVERIFY(clock.ticks - device->events[0].at >= quint32(5 + OpeningMs));
    speaker.portOut(Control, 0);
    speaker.setWriteLateness(0);
    speaker.portOut(Control, SpeakerGate);
    QCOMPARE(opened, 1);
    QCOMPARE(device->events.size(), 3);
    QCOMPARE(clock.ticks - device->events[2].at, 0u);
}

void VirtualPcSpeakerTest::staysSilentWithoutADevice()
{
    int opened = 0;
    VirtualPcSpeaker speaker([&opened] {
        ++opened;
        return std::unique_ptr<SpeakerDevice>();
    });
    for (int note = 0; note < 2; ++note) {
        loadCount(speaker);
        speaker.portOut(Control, SpeakerGate);
        speaker.portOut(Control, 0);
    }
    // Looked for once: what the machine lacked at the first note it lacks at
    // the next.
    QCOMPARE(opened, 1);
}

QTEST_MAIN(VirtualPcSpeakerTest)
#include "tst_virtualpcspeaker.moc"
