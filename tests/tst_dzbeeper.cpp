// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Fakes.h"

#include "components/DzOdeum.h"
#include "platform/sound/PcSpeakerPorts.h"
#include "platform/sound/VirtualPcSpeaker.h"

#include <QMetaEnum>
#include <QPushButton>
#include <QTest>

#include <utility>

using namespace PcSpeakerPorts;

using Access = RecordingSpeaker::Access;

namespace {

// A speaker whose first port write takes a while, as when it opens its sound
// device at the first note; it notes the tick each note is switched off at.
class SlowToStartSpeaker final : public SpeakerHardware
{
public:
    // The reference and the delay are kept as given. The clock must outlive the speaker, because
    // each port write goes through the reference.
    SlowToStartSpeaker(FakeClock &clock, quint32 startingMs)
        : FClock(clock)
        , FStartingMs(startingMs)
    {
    }

    // Ticks at which the gate bit went from set to clear, in the order they happened. Tests read
    // it directly.
    QList<quint32> switchedOff;

    bool systemIsNT() const override { return false; }
    void systemBeep(quint16, qint32) override {}
    // Reading the control port gives back the last value written, so a caller that changes some
    // bits and keeps the others sees a consistent register. Other ports read as 0.
    quint8 portIn(quint16 port) override { return port == Control ? FControl : 0; }
    void portOut(quint16 port, quint8 value) override
    {
        // The exchange hands out the delay once and leaves 0 behind, so later writes take no time.
        // It comes before the port check, which makes the very first write slow whichever port it
        // goes to.
        FClock.ticks += std::exchange(FStartingMs, 0);
        if (port != Control)
            return;
        // The old register value is still needed here, so FControl is updated only afterwards. A
        // note is counted as ended on the change from gate set to gate clear; writing a clear gate
        // twice adds one entry, not two.
        if ((FControl & SpeakerGate) && !(value & SpeakerGate))
            switchedOff.append(FClock.ticks);
        FControl = value;
    }

private:
    FakeClock &FClock;
    quint32 FStartingMs;
    quint8 FControl = 0;
};

} // namespace

// Each test builds its own clock, speaker and beeper and the class holds no fields, so the tests
// may run in any order or alone. Durations are checked as exact ticks of the fake clock. The sound
// is checked as logged port accesses, or, through the virtual speaker, as the changes its device
// recorded.
class DzBeeperTest : public QObject
{
    Q_OBJECT

private slots:
    void newComponentHasItsDefaults();
    void propertiesAreKnownByName();
    void setBeatDurationKeepsTheLengthInStep_data();
    void setBeatDurationKeepsTheLengthInStep();
    void speakerNoteWritesThePortsInOrder_data();
    void speakerNoteWritesThePortsInOrder();
    void restsAndNotesLastTheirDuration_data();
    void restsAndNotesLastTheirDuration();
    void waitSurvivesTheCounterWrap();
    void ntPlatformUsesTheSystemBeep();
    void presetsPlayTheirNotes_data();
    void presetsPlayTheirNotes();
    void lateWakeUpsKeepTheMelodyOnPlan_data();
    void lateWakeUpsKeepTheMelodyOnPlan();
    void slowSpeakerStartKeepsTheMelodyOnPlan();
    void aPlayerHeldUpKeepsTheMelodyToldAhead_data();
    void aPlayerHeldUpKeepsTheMelodyToldAhead();
    void forgettingTakesBackWhatWasToldAhead();
    void playUsesTheDefaultSound();
    void ordinalPastTheLastPresetIsSilent();
    void clickDuringARestIsHandledBeforeItEnds();
};

// The empty log at the end also covers the constructor and the IsNTPlatform call: neither may
// touch the speaker, or merely creating the component would leave entries.
void DzBeeperTest::newComponentHasItsDefaults()
{
    FakePlatform fakes;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    QCOMPARE(beeper.BeatDuration(), TDzBeeper::bd_1000);
    QCOMPARE(beeper.BeatLength(), 1000);
    QCOMPARE(beeper.DefaultSound(), TDzBeeper::psOK);
    QVERIFY(!beeper.IsNTPlatform());
    QVERIFY(fakes.speaker.log.isEmpty());
}

// setProperty turns a key name into the enum value through the meta-object and returns false for a
// name it does not know, so renaming an enum key breaks this test. Setting the duration by name
// must also move BeatLength, here from 1000 to 2000.
void DzBeeperTest::propertiesAreKnownByName()
{
    FakePlatform fakes;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    QVERIFY(beeper.setProperty("BeatDuration", QStringLiteral("bd_2000")));
    QVERIFY(beeper.setProperty("DefaultSound", QStringLiteral("psClimb")));
    QCOMPARE(beeper.BeatLength(), 2000);
    const QMetaEnum sounds = QMetaEnum::fromType<TDzBeeper::TPresetSound>();
    QCOMPARE(sounds.valueToKey(beeper.property("DefaultSound").toInt()), "psClimb");
    // The ordinals matter as well as the names: 13 keys means 0 to 12, and the two spot checks
    // below fail if a key is inserted or moved ahead of them.
    QCOMPARE(sounds.keyCount(), 13);
    QCOMPARE(sounds.key(4), "psWrong");
    QCOMPARE(QMetaEnum::fromType<TDzBeeper::TBeatDuration>().key(3), "bd_2000");
}

// The kept column is the setting expected after the assignment. For a number outside the enum it
// is bd_1000, the value a new beeper starts with, so such a number must leave both the setting and
// the length as they were.
void DzBeeperTest::setBeatDurationKeepsTheLengthInStep_data()
{
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("length");
    QTest::newRow("bd_500") << int(TDzBeeper::bd_500) << int(TDzBeeper::bd_500) << 500;
    QTest::newRow("bd_1000 again") << int(TDzBeeper::bd_1000) << int(TDzBeeper::bd_1000) << 1000;
    QTest::newRow("bd_1500") << int(TDzBeeper::bd_1500) << int(TDzBeeper::bd_1500) << 1500;
    QTest::newRow("bd_2000") << int(TDzBeeper::bd_2000) << int(TDzBeeper::bd_2000) << 2000;
    QTest::newRow("4 is no setting") << 4 << int(TDzBeeper::bd_1000) << 1000;
    QTest::newRow("255 is no setting") << 255 << int(TDzBeeper::bd_1000) << 1000;
}

void DzBeeperTest::setBeatDurationKeepsTheLengthInStep()
{
    QFETCH(int, duration);
    QFETCH(int, kept);
    QFETCH(int, length);
    FakePlatform fakes;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    // As a form resource or a script would set it: by number, unchecked.
    beeper.setProperty("BeatDuration", duration);
    QCOMPARE(int(beeper.BeatDuration()), kept);
    QCOMPARE(beeper.BeatLength(), length);
    // Assigning the setting already held must change nothing, so the length is compared a second
    // time.
    beeper.SetBeatDuration(TDzBeeper::TBeatDuration(kept));
    QCOMPARE(beeper.BeatLength(), length);
}

// Each row gives the control port's value beforehand and the exact writes expected. The two
// Channel2 bytes are the divisor, low byte first: for 440 Hz 0x97 then 0x0A make 0x0A97, or 2711.
// For 40 Hz 0x85 then 0x74 make 0x7485, or 29829. The low two control bits switch the speaker and
// the others must survive, so 0x20 becomes 0x23 and then 0x20 again.
void DzBeeperTest::speakerNoteWritesThePortsInOrder_data()
{
    QTest::addColumn<quint8>("status");
    QTest::addColumn<int>("frequency");
    QTest::addColumn<QList<Access>>("writes");
    QTest::newRow("440 Hz, speaker off")
        << quint8(0x20) << 440
        << QList<Access>{{'o', Control, 0x23}, {'o', Command, SquareWaveOnChannel2}, {'o', Channel2, 0x97}, {'o', Channel2, 0x0A}, {'o', Control, 0x20}};
    // With a low bit already set, the control write and the mode command are left out and only the
    // divisor is replaced. The closing write still clears both low bits, 0x21 to 0x20.
    QTest::newRow("440 Hz, speaker already on")
        << quint8(0x21) << 440 << QList<Access>{{'o', Channel2, 0x97}, {'o', Channel2, 0x0A}, {'o', Control, 0x20}};
    QTest::newRow("40 Hz, lowest sounded")
        << quint8(0) << 40
        << QList<Access>{{'o', Control, 0x03}, {'o', Command, SquareWaveOnChannel2}, {'o', Channel2, 0x85}, {'o', Channel2, 0x74}, {'o', Control, 0x00}};
    QTest::newRow("30 Hz is silent but switched off") << quint8(0x03) << 30 << QList<Access>{{'o', Control, 0x00}};
    QTest::newRow("6000 Hz is silent but switched off") << quint8(0x03) << 6000 << QList<Access>{{'o', Control, 0x00}};
    QTest::newRow("65535 Hz is silent") << quint8(0) << 65535 << QList<Access>{{'o', Control, 0x00}};
    QTest::newRow("0 Hz is silent") << quint8(0) << 0 << QList<Access>{{'o', Control, 0x00}};
}

void DzBeeperTest::speakerNoteWritesThePortsInOrder()
{
    QFETCH(quint8, status);
    QFETCH(int, frequency);
    QFETCH(QList<Access>, writes);
    FakePlatform fakes;
    // The register must be set before the note is played, since the expected writes depend on what
    // the beeper finds there.
    fakes.speaker.control = status;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    beeper.Tone(quint16(frequency), 100);
    QCOMPARE(fakes.speaker.writes(), writes);
    // The time is the same for every row: a frequency too low or too high to be sounded still
    // takes its 100 ms, so a melody containing one keeps its rhythm.
    QCOMPARE(fakes.clock.ticks, 100u);
}

// A frequency of 1 marks a rest, which must leave the speaker's log empty. Any other frequency
// touches the speaker even when its duration is zero. Negative durations count as zero; taken as
// unsigned, -5 would become a wait of about 49 days.
void DzBeeperTest::restsAndNotesLastTheirDuration_data()
{
    QTest::addColumn<int>("frequency");
    QTest::addColumn<int>("duration");
    QTest::addColumn<quint32>("elapsed");
    QTest::addColumn<bool>("touchesSpeaker");
    QTest::newRow("rest of 200 ms") << 1 << 200 << 200u << false;
    QTest::newRow("rest of 0 ms") << 1 << 0 << 0u << false;
    QTest::newRow("rest of -5 ms") << 1 << -5 << 0u << false;
    QTest::newRow("note of 0 ms") << 932 << 0 << 0u << true;
    QTest::newRow("note of -100 ms") << 932 << -100 << 0u << true;
}

void DzBeeperTest::restsAndNotesLastTheirDuration()
{
    QFETCH(int, frequency);
    QFETCH(int, duration);
    QFETCH(quint32, elapsed);
    QFETCH(bool, touchesSpeaker);
    FakePlatform fakes;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    beeper.Tone(quint16(frequency), duration);
    QCOMPARE(fakes.clock.ticks, elapsed);
    QCOMPARE(!fakes.speaker.log.isEmpty(), touchesSpeaker);
    // Whatever the duration, the speaker must be off at the end. This matters most for the
    // zero-length note, which is switched on and off within the same tick.
    QCOMPARE(fakes.speaker.control & 0x03, 0);
}

void DzBeeperTest::waitSurvivesTheCounterWrap()
{
    FakePlatform fakes;
    // The counter starts 31 ticks short of 0, so a rest of 100 ends 69 ticks after the wrap.
    // Comparing the current tick with an end of 69 directly would find the rest already over; the
    // difference of unsigned ticks has to be used instead.
    fakes.clock.ticks = 0xFFFFFFFFu - 30;
    quint32 lastTick = 0;
    fakes.clock.duringWait = [&] { lastTick = fakes.clock.ticks; };
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    beeper.Rest(100);
    QCOMPARE(fakes.clock.ticks, 69u); // 0xFFFFFFFF - 30 + 100, wrapped
    // The last wait must have begun before the wrap. A tick recorded after it would be a small
    // number and fail here.
    QVERIFY(lastTick >= 0xFFFFFFFFu - 30);
}

// On this platform the log holds 'b' entries with frequency and duration, and no port access at
// all. The preset is 92 Hz for 150 ms, a rest of 200 ms and 65 Hz for 500 ms.
void DzBeeperTest::ntPlatformUsesTheSystemBeep()
{
    FakePlatform fakes;
    fakes.speaker.nt = true;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    QVERIFY(beeper.IsNTPlatform());
    beeper.PlayPreset(TDzBeeper::psError);
    QCOMPARE(fakes.speaker.log, (QList<Access>{{'b', 92, 150}, {'b', 65, 500}}));
    QCOMPARE(fakes.clock.ticks, 200u); // only the rest is waited for here
}

// The preset column is the enum's ordinal, notes counts the rests too, and total is the sum of all
// durations in milliseconds. In the frequency lists a 1 is a rest, so psError has three entries
// but two sounds.
void DzBeeperTest::presetsPlayTheirNotes_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<int>>("frequencies");
    QTest::newRow("psOK") << 0 << 3 << 300 << QList<int>{932, 988, 1046};
    QTest::newRow("psError") << 1 << 3 << 850 << QList<int>{92, 1, 65};
    QTest::newRow("psWelcome") << 2 << 7 << 700 << QList<int>{932, 988, 1046, 1, 1046, 988, 932};
    QTest::newRow("psEmergency") << 3 << 8 << 1600 << QList<int>{698, 494, 698, 494, 698, 494, 698, 494};
    QTest::newRow("psWrong") << 4 << 14 << 1000
                             << QList<int>{261, 247, 233, 220, 207, 196, 189, 174, 165, 155, 149, 138, 131, 65};
    QTest::newRow("psCall") << 5 << 3 << 1250 << QList<int>{196, 1, 165};
    QTest::newRow("psOfficial") << 6 << 15 << 3000
                                << QList<int>{196, 1, 196, 1, 196, 1, 165, 1, 261, 1, 261, 1, 261, 1, 131};
    QTest::newRow("psDaze") << 7 << 12 << 1200
                            << QList<int>{329, 311, 293, 311, 329, 311, 293, 311, 329, 311, 293, 311};
    QTest::newRow("psFall") << 8 << 12 << 1200
                            << QList<int>{329, 311, 293, 311, 349, 329, 311, 329, 370, 349, 329, 349};
    QTest::newRow("psChord") << 9 << 12 << 960
                             << QList<int>{494, 466, 440, 415, 392, 370, 349, 329, 311, 293, 277, 261};
    QTest::newRow("psWhisle") << 10 << 4 << 320 << QList<int>{523, 698, 784, 1046};
    QTest::newRow("psHanging") << 11 << 12 << 960
                               << QList<int>{784, 1046, 830, 1109, 880, 1174, 932, 1244, 988, 1318, 1046, 1397};
    QTest::newRow("psClimb") << 12 << 12 << 960
                             << QList<int>{261, 277, 293, 311, 329, 349, 370, 392, 415, 440, 466, 494};
}

void DzBeeperTest::presetsPlayTheirNotes()
{
    QFETCH(int, preset);
    QFETCH(int, notes);
    QFETCH(int, total);
    QFETCH(QList<int>, frequencies);
    const QList<TDzBeeper::Note> table = TDzBeeper::PresetNotes(TDzBeeper::TPresetSound(preset));
    QCOMPARE(table.size(), notes);
    QList<int> played;
    for (const TDzBeeper::Note &note : table)
        played.append(note.frequency);
    QCOMPARE(played, frequencies);

    // Played through the virtual speaker, every sounded note reaches the
    // device as its chip frequency and every note ends on time.
    FakeClock clock;
    // The factory moves the device out, so it can deliver it only once. The raw pointer is taken
    // first and stays good after the move, because moving a unique_ptr does not move the object it
    // owns.
    auto recording = std::make_unique<RecordingDevice>();
    RecordingDevice *device = recording.get();
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); }, steadyNowOf(clock));
    TDzBeeper beeper(nullptr, clock, speaker);
    beeper.PlayPreset(TDzBeeper::TPresetSound(preset));
    QCOMPARE(clock.ticks, quint32(total));
    const QList<RecordingDevice::Event> lasting = device->lastingEvents();
    QList<RecordingDevice::Event> expected;
    quint32 at = 0;
    for (const TDzBeeper::Note &note : table) {
        if (note.frequency != 1) {
            // The chip divides its clock by a whole number, so the sounded pitch is not quite the
            // one in the table. The inner division is an integer one on purpose: 440 Hz gives the
            // divisor 2711, and TimerClock / 2711 is what the device should receive.
            expected.append({double(TimerClock) / (TimerClock / note.frequency), at});
            expected.append({0, at + quint32(note.duration)});
        }
        // Rests add no event of their own but still move the time on, so the next note is expected
        // after them.
        at += quint32(note.duration);
    }
    // Where a note ends at the tick the next begins, the silence between them lasts no time and is
    // dropped. For psOK the six events at 0, 100, 100, 200, 200 and 300 become four at 0, 100, 200
    // and 300. Stepping i back before the removal keeps the loop from skipping the element that
    // moves into the gap.
    for (qsizetype i = 1; i < expected.size(); ++i)
        if (expected[i].at == expected[i - 1].at)
            expected.remove(--i);
    QCOMPARE(lasting.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(lasting[i].at, expected[i].at);
        QCOMPARE(lasting[i].frequency, expected[i].frequency);
    }
}

void DzBeeperTest::lateWakeUpsKeepTheMelodyOnPlan_data()
{
    QTest::addColumn<quint32>("oversleep");
    QTest::addColumn<QList<quint32>>("changesDue"); // psOK: 932, 988, 1046 Hz, then silence
    QTest::addColumn<quint32>("elapsed");
    // Each change is placed where it was due and the next wait is shorter by
    // the lateness, so the notes keep their lengths and the melody its end.
    QTest::newRow("woken 7 ms late") << 7u << QList<quint32>{0, 100, 200, 300} << 307u;
    // Catching up after a stall would squeeze the notes that follow: each
    // note is whole, and the melody goes on from the stall's end.
    QTest::newRow("stalled 60 ms") << 60u << QList<quint32>{0, 100, 160, 260, 320, 420} << 480u;
}

void DzBeeperTest::lateWakeUpsKeepTheMelodyOnPlan()
{
    QFETCH(quint32, oversleep);
    QFETCH(QList<quint32>, changesDue);
    QFETCH(quint32, elapsed);
    FakeClock clock;
    clock.oversleepMs = oversleep;
    auto recording = std::make_unique<RecordingDevice>();
    RecordingDevice *device = recording.get();
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); }, steadyNowOf(clock));
    TDzBeeper beeper(nullptr, clock, speaker);
    beeper.PlayPreset(TDzBeeper::psOK);
    QList<quint32> due;
    for (const RecordingDevice::Event &change : device->lastingEvents())
        due.append(change.at);
    // Both rows play the same three notes. Only the length of the lateness decides whether the
    // changes stay on the original plan or are moved on.
    QCOMPARE(due, changesDue);
    QCOMPARE(device->lastingEvents().last().frequency, 0.0);
    QCOMPARE(clock.ticks, elapsed);
}

void DzBeeperTest::slowSpeakerStartKeepsTheMelodyOnPlan()
{
    FakeClock clock;
    // Longer than the melody catches up after: counted after the first note
    // rather than in it, it would pass for a stall and delay the rest.
    SlowToStartSpeaker speaker(clock, 45);
    TDzBeeper beeper(nullptr, clock, speaker);
    beeper.PlayPreset(TDzBeeper::psOK);
    // The first write moves the clock to 45, so only 55 ms of the first note remain to be waited
    // for. It still ends at 100, and the later notes follow at their planned times.
    QCOMPARE(speaker.switchedOff, (QList<quint32>{100, 200, 300}));
    QCOMPARE(clock.ticks, 300u);
}

void DzBeeperTest::aPlayerHeldUpKeepsTheMelodyToldAhead_data()
{
    // Where the player is held up 300 ms: the tick at which its wait starts.
    QTest::addColumn<quint32>("heldUpAt");
    QTest::newRow("in the second note") << 100u;
    QTest::newRow("in the rest, coming out of it late") << 300u;
}

void DzBeeperTest::aPlayerHeldUpKeepsTheMelodyToldAhead()
{
    QFETCH(quint32, heldUpAt);
    FakeClock clock;
    bool heldUp = false;
    // The hook moves the clock on by 300 once only. Without the flag, a later wait starting at the
    // same tick would be held up again.
    clock.duringWait = [&] {
        if (!heldUp && clock.ticks == heldUpAt) {
            heldUp = true;
            clock.ticks += 300;
        }
    };
    auto recording = std::make_unique<RecordingDevice>();
    RecordingDevice *device = recording.get();
    // Makes the device accept sounds before they are due; they are collected in toldAhead, apart
    // from the events played at once.
    device->playsAhead = true;
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); }, steadyNowOf(clock));
    TDzBeeper beeper(nullptr, clock, speaker);
    // Two passes of the reminder's alarm loop.
    for (int pass = 0; pass < 2; ++pass) {
        beeper.Play();
        beeper.ForeseePlay(1000);
        beeper.Rest(1000);
    }
    // Guards the test itself: if no wait began at the chosen tick, nothing was held up and the
    // comparisons below would prove nothing.
    QVERIFY(heldUp);
    // Each pass told once, the first as it began, the others before the
    // rest before them, each on the plan of a pass every 1.3 s whatever the
    // hold-up: the sound has every change where it was planned.
    QList<quint32> due;
    for (const RecordingDevice::Event &change : device->toldAhead)
        due.append(change.at);
    // Six changes a pass, an on and an off for each of three notes, with passes at 0, 1300 and
    // 2600. The third pass comes from the second ForeseePlay and is never played here. A pass told
    // twice would make the list longer.
    QCOMPARE(due, (QList<quint32>{0, 100, 100, 200, 200, 300, 1300, 1400, 1400, 1500, 1500, 1600,
                                  2600, 2700, 2700, 2800, 2800, 2900}));
    QCOMPARE(device->toldAhead[0].frequency, chipFrequency(divisorFor(932)));
    QCOMPARE(device->toldAhead[1].frequency, 0.0);
    QCOMPARE(device->toldAhead[4].frequency, chipFrequency(divisorFor(1046)));
    // The player keeps that plan too: its second rest ends on it.
    QCOMPARE(clock.ticks, 2600u);
}

void DzBeeperTest::forgettingTakesBackWhatWasToldAhead()
{
    FakeClock clock;
    auto recording = std::make_unique<RecordingDevice>();
    RecordingDevice *device = recording.get();
    device->playsAhead = true;
    VirtualPcSpeaker speaker([&recording] { return std::move(recording); }, steadyNowOf(clock));
    TDzBeeper beeper(nullptr, clock, speaker);
    // The tune ends at 300 and the first rest at 800, so the hook fires as the second rest begins.
    // The rest is split in two below to get a wait starting at that tick.
    clock.duringWait = [&] {
        if (clock.ticks == 800)
            beeper.ForgetForeseen();
    };
    beeper.Play();
    beeper.ForeseePlay(1000);
    beeper.Rest(500);
    beeper.Rest(500);
    // Taken back in the rest: the speaker, silent there, stays silent from
    // that moment, which takes the place of the next pass told.
    QCOMPARE(device->forgotten, 1);
    QCOMPARE(device->events.last().frequency, 0.0);
    QCOMPARE(device->events.last().at, 800u);
    // A Play after it is told anew.
    const qsizetype told = device->toldAhead.size();
    beeper.Play();
    // Three notes with an on and an off each make six new changes. Had the beeper still counted
    // the forgotten pass as told, none would be added.
    QCOMPARE(device->toldAhead.size(), told + 6);
}

void DzBeeperTest::playUsesTheDefaultSound()
{
    FakePlatform fakes;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    beeper.setProperty("DefaultSound", QStringLiteral("psError"));
    QList<quint32> switches;
    // Each entry packs the tick and the two speaker bits into one number: silence at 150 is 150 <<
    // 2 | 0, or 600, and sound at 350 is 350 << 2 | 3, or 1403. An entry is added only when the
    // bits differ from the last one. The switch-off at 850 is missing because no wait follows it.
    fakes.clock.duringWait = [&] {
        if (switches.isEmpty() || (fakes.speaker.control & 3) != (switches.last() & 3))
            switches.append(fakes.clock.ticks << 2 | (fakes.speaker.control & 3));
    };
    beeper.Play();
    QCOMPARE(fakes.clock.ticks, 850u);
    // 92 Hz from 0, silence from 150 (the rest), 65 Hz from 350.
    QCOMPARE(switches, (QList<quint32>{0u << 2 | 3, 150u << 2 | 0, 350u << 2 | 3}));
    const QList<Access> writes = fakes.speaker.writes();
    // The first two writes switch the speaker on and set the mode, so the divisor bytes are at 2
    // and 3, low byte first.
    QCOMPARE(writes[2], (Access{'o', Channel2, (TimerClock / 92) & 0xFF}));
    QCOMPARE(writes[3], (Access{'o', Channel2, (TimerClock / 92) >> 8}));
}

void DzBeeperTest::ordinalPastTheLastPresetIsSilent()
{
    FakePlatform fakes;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    // The last preset is 12, so 13 is the first value past the end and 255 lies far beyond it.
    // Both must play no note and take no time, rather than read outside a table.
    beeper.PlayPreset(TDzBeeper::TPresetSound(13));
    beeper.PlayPreset(TDzBeeper::TPresetSound(255));
    QVERIFY(fakes.speaker.log.isEmpty());
    QCOMPARE(fakes.clock.ticks, 0u);
}

void DzBeeperTest::clickDuringARestIsHandledBeforeItEnds()
{
    FakePlatform fakes;
    TDzBeeper beeper(nullptr, fakes.clock, fakes.speaker);
    QPushButton button;
    quint32 clickedAt = 0;
    connect(&button, &QPushButton::clicked, [&] { clickedAt = fakes.clock.ticks; });
    fakes.clock.ticks = 1000;
    // A queued call runs only when events are processed, so the click can arrive only if Rest
    // handles events while it waits. The clock starts at 1000 so that a click never handled,
    // leaving 0, cannot be mistaken for one at the start. Handling it must not lengthen the rest,
    // which ends at 2000.
    QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
    beeper.Rest(1000);
    QCOMPARE(clickedAt, 1000u);
    QCOMPARE(fakes.clock.ticks, 2000u);
}

// The click test creates a widget and so needs the application object this macro sets up. The moc
// include is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(DzBeeperTest)
#include "tst_dzbeeper.moc"
