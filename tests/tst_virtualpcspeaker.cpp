// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"

#include "platform/PcSpeakerPorts.h"
#include "platform/VirtualPcSpeaker.h"

#include <QTest>

using namespace PcSpeakerPorts;

// The PC speaker's ports in software: what the chip would sound is played.
class VirtualPcSpeakerTest : public QObject
{
    Q_OBJECT

private slots:
    void soundsTheChipsFrequency();
};

void VirtualPcSpeakerTest::soundsTheChipsFrequency()
{
    FakeClock clock;
    auto recording = std::make_unique<RecordingDevice>(clock);
    RecordingDevice *device = recording.get();
    VirtualPcSpeaker speaker(std::move(recording));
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

QTEST_MAIN(VirtualPcSpeakerTest)
#include "tst_virtualpcspeaker.moc"
