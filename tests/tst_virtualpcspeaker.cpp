// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"

#include "platform/sound/PcSpeakerPorts.h"
#include "platform/sound/VirtualPcSpeaker.h"

#include <QTest>

#include <atomic>
#include <future>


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
    void changesOfOneNoteAreDueTogether();
    void aNoteEndsWhereTheNextBegins();
    void staysSilentWithoutADevice();
    void aSearchStillWaitingHoldsNoNoteUp();
};

void VirtualPcSpeakerTest::soundsTheChipsFrequency()
{
    FakeClock clock;
    auto recording = std::make_unique<RecordingDevice>();
    RecordingDevice *device = recording.get();
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); }, steadyNowOf(clock));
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
    constexpr quint32 OpeningMs = 30;
    VirtualPcSpeaker speaker(
        [&] {
            ++opened;
            clock.ticks += OpeningMs;
            auto recording = std::make_unique<RecordingDevice>();
            device = recording.get();
            return recording;
        },
        steadyNowOf(clock));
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
    QCOMPARE(device->events[0].at, 1000u - 5);
    speaker.portOut(Control, 0);
    speaker.setWriteLateness(0);
    speaker.portOut(Control, SpeakerGate);
    QCOMPARE(opened, 1);
    QCOMPARE(device->events.size(), 3);
    QCOMPARE(device->events[2].at, clock.ticks);
}

void VirtualPcSpeakerTest::changesOfOneNoteAreDueTogether()
{
    FakeClock clock;
    auto recording = std::make_unique<RecordingDevice>();
    RecordingDevice *device = recording.get();
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); }, steadyNowOf(clock));
    loadCount(speaker);
    clock.ticks = 500;
    // The next note: the gate opens on the old count, which the control
    // word stops until the new count is in. The player is held up between
    // the writes, as on a busy machine.
    speaker.setWriteLateness(3);
    speaker.portOut(Control, SpeakerGate);
    clock.ticks += 7;
    speaker.portOut(Command, SquareWaveOnChannel2);
    clock.ticks += 7;
    speaker.portOut(Channel2, 0x2C);
    speaker.portOut(Channel2, 0x05); // count 1324: 901 Hz
    QCOMPARE(device->events.size(), 3);
    // All due when the note was: the old count is never heard, the new one
    // not late.
    for (const RecordingDevice::Event &change : device->events)
        QCOMPARE(change.at, 497u);
    const QList<RecordingDevice::Event> lasting = device->lastingEvents();
    QCOMPARE(lasting.size(), 1);
    QCOMPARE(lasting[0].frequency, double(TimerClock) / 1324);
}

void VirtualPcSpeakerTest::aNoteEndsWhereTheNextBegins()
{
    // The steady clock between two of the melody's milliseconds: the note
    // ending is told at 100.3 ms that it was due 0 ms ago, the next note at
    // 100.8 ms the same, both counted from the melody's 100.
    std::chrono::microseconds now{100300};
    auto recording = std::make_unique<RecordingDevice>();
    RecordingDevice *device = recording.get();
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); },
                             [&now] { return SpeakerDevice::Due(now); });
    loadCount(speaker);
    speaker.portOut(Control, SpeakerGate);
    speaker.setWriteLateness(0);
    speaker.portOut(Control, 0);
    now = std::chrono::microseconds{100800};
    speaker.setWriteLateness(0);
    speaker.portOut(Control, SpeakerGate);
    QCOMPARE(device->events.size(), 3);
    QCOMPARE(device->events[1].at, 100u);
    QCOMPARE(device->events[2].at, device->events[1].at);
    QCOMPARE(device->dues[2], device->dues[1]);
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

void VirtualPcSpeakerTest::aSearchStillWaitingHoldsNoNoteUp()
{
    // The search waits, as on a sound server that never answers, until let go.
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    RecordingDevice *device = nullptr;
    VirtualPcSpeaker speaker([answered, &device] {
        answered.wait();
        auto recording = std::make_unique<RecordingDevice>();
        device = recording.get();
        return recording;
    });
    std::atomic<int> told{-1};
    speaker.findWhetherItSounds([&told](bool sounds) { told = sounds; });
    // A note played meanwhile neither waits nor is counted as heard.
    loadCount(speaker);
    speaker.portOut(Control, SpeakerGate);
    QVERIFY(!speaker.canSound());
    speaker.portOut(Control, 0);
    QCOMPARE(told.load(), -1);
    answer.set_value();
    QTRY_COMPARE(told.load(), 1);
    QVERIFY(speaker.canSound());
    speaker.portOut(Control, SpeakerGate);
    QCOMPARE(device->events.size(), 1);
    QCOMPARE(device->events[0].frequency, double(TimerClock) / 2711);
}

QTEST_MAIN(VirtualPcSpeakerTest)
#include "tst_virtualpcspeaker.moc"
