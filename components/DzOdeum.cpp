// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/DzOdeum.h"

#include "platform/time/Clock.h"
#include "platform/sound/PcSpeakerPorts.h"
#include "platform/sound/SpeakerHardware.h"

#include <iterator>

namespace {

using namespace PcSpeakerPorts;
constexpr quint16 LowestSounded = 40;
constexpr quint16 HighestSounded = 5000;
constexpr quint16 RestFrequency = 1;
// A note or rest that starts later than this after the one before was due to
// end follows a stall, not a late wake-up: the melody goes on from there
// rather than hurrying. Less than the shortest note of any melody (50 ms), so
// catching up never swallows a note.
constexpr qint32 CatchUpLimitMs = 40;

using Note = TDzBeeper::Note;

QList<Note> eachLasting(std::initializer_list<quint16> frequencies, qint32 duration)
{
    QList<Note> notes;
    for (quint16 frequency : frequencies)
        notes.append({frequency, duration});
    return notes;
}

} // namespace

TDzBeeper::TDzBeeper(QObject *AOwner, Clock &clock, SpeakerHardware &speaker)
    : QObject(AOwner)
    , FClock(clock)
    , FSpeaker(speaker)
{
    // The settings' defaults are the members' own; the owner names it.
    FIsNTPlatform = DetectNTPlatform();
}

void TDzBeeper::SetBeatDuration(TBeatDuration value)
{
    static constexpr qint32 Lengths[] = {500, 1000, 1500, 2000};
    // A value from outside the enumeration (an int set as a property) is no
    // setting at all.
    if (value == FBeatDuration || value >= std::size(Lengths))
        return;
    FBeatDuration = value;
    FBeatLength = Lengths[value];
}

void TDzBeeper::Play()
{
    PlayPreset(FDefaultSound);
}

void TDzBeeper::PlayPreset(TPresetSound sound)
{
    const QList<Note> notes = PresetNotes(sound);
    if (notes.isEmpty())
        return;
    const quint32 start = MelodyStart();
    FDueEnd = start;
    FPlanned = true;
    // Told ahead already where this is the Play foreseen, starting on plan;
    // anything else takes the place of what is still to come of what was
    // told.
    const bool toldAlready = FPlayTold && sound == FDefaultSound && start == FPlayToldAt;
    FPlayTold = false;
    if (!toldAlready && !FSilenced && !FIsNTPlatform) {
        if (Foreseen(FClock.tickCount()))
            ForgetForeseen();
        FTold = TellAhead(notes, start);
    }
    for (const Note &note : notes)
        Tone(note.frequency, note.duration);
}

void TDzBeeper::ForeseePlay(qint32 AfterRestMs)
{
    if (FSilenced || FIsNTPlatform || !FPlanned)
        return;
    const quint32 start = FDueEnd + quint32(qMax(AfterRestMs, 0));
    // Due already, it would be heard at once rather than on plan: the
    // Play plans it when it comes.
    if (qint32(FClock.tickCount() - start) > CatchUpLimitMs)
        return;
    FPlayTold = TellAhead(PresetNotes(FDefaultSound), start);
    FTold = FTold || FPlayTold;
    FPlayToldAt = start;
}

void TDzBeeper::ForgetForeseen()
{
    FPlayTold = false;
    FTold = false;
    FSpeaker.forgetForeseen();
}

quint32 TDzBeeper::MelodyStart() const
{
    const quint32 now = FClock.tickCount();
    const qint32 late = FPlanned ? qint32(now - FDueEnd) : -1;
    if (late >= 0 && (late <= CatchUpLimitMs || Foreseen(FDueEnd)))
        return FDueEnd;
    return now;
}

bool TDzBeeper::TellAhead(const QList<Note> &notes, quint32 start)
{
    const quint32 now = FClock.tickCount();
    QList<SpeakerHardware::ToneAhead> changes;
    quint32 at = start;
    for (const Note &note : notes) {
        const quint32 end = at + quint32(qMax(note.duration, 0));
        // The changes a note makes on the speaker's ports: none for a rest,
        // nor for a frequency it does not sound.
        if (note.frequency >= LowestSounded && note.frequency <= HighestSounded) {
            changes.append({note.frequency, qint32(at - now)});
            changes.append({0, qint32(end - now)});
        }
        at = end;
    }
    if (!FSpeaker.foresee(changes))
        return false;
    FToldUntil = at;
    return true;
}

// Up to the end of what was told ahead, and the rest that follows it, which
// is silence on plan.
bool TDzBeeper::Foreseen(quint32 moment) const
{
    return FTold && qint32(moment - FToldUntil) <= 0;
}

void TDzBeeper::Rest(qint32 Duration)
{
    Tone(RestFrequency, Duration);
}

QList<Note> TDzBeeper::PresetNotes(TPresetSound sound)
{
    constexpr quint16 rest = RestFrequency;
    switch (sound) {
    case psOK:
        return {{932, 100}, {988, 100}, {1046, 100}};
    case psError:
        return {{92, 150}, {rest, 200}, {65, 500}};
    case psWelcome:
        return {{932, 100}, {988, 100}, {1046, 100}, {rest, 100}, {1046, 100}, {988, 100}, {932, 100}};
    case psEmergency:
        return eachLasting({698, 494, 698, 494, 698, 494, 698, 494}, 200);
    case psWrong:
        return {{261, 150}, {247, 50}, {233, 50}, {220, 50}, {207, 50}, {196, 50}, {189, 50},
                {174, 50}, {165, 50}, {155, 50}, {149, 50}, {138, 50}, {131, 100}, {65, 200}};
    case psCall:
        return {{196, 650}, {rest, 100}, {165, 500}};
    case psOfficial:
        return {{196, 200}, {rest, 50}, {196, 200}, {rest, 50}, {196, 200}, {rest, 50},
                {165, 700}, {rest, 100}, {261, 200}, {rest, 50}, {261, 200}, {rest, 50},
                {261, 200}, {rest, 50}, {131, 700}};
    case psDaze:
        return eachLasting({329, 311, 293, 311, 329, 311, 293, 311, 329, 311, 293, 311}, 100);
    case psFall:
        return eachLasting({329, 311, 293, 311, 349, 329, 311, 329, 370, 349, 329, 349}, 100);
    case psChord:
        return eachLasting({494, 466, 440, 415, 392, 370, 349, 329, 311, 293, 277, 261}, 80);
    case psWhisle:
        return eachLasting({523, 698, 784, 1046}, 80);
    case psHanging:
        return eachLasting({784, 1046, 830, 1109, 880, 1174, 932, 1244, 988, 1318, 1046, 1397}, 80);
    case psClimb:
        return eachLasting({261, 277, 293, 311, 329, 349, 370, 392, 415, 440, 466, 494}, 80);
    }
    return {};
}

void TDzBeeper::Silence()
{
    ForgetForeseen();
    FSilenced = true;
    FSpeaker.setWriteLateness(0);
    SpeakerOff();
}

void TDzBeeper::Tone(quint16 Frequency, qint32 Duration)
{
    if (FSilenced)
        return;
    const quint32 late = StartOnPlan(Duration);
    if (Frequency == RestFrequency) {
        WaitUntilDueEnd();
        return;
    }
    // The system's beep is the whole note, as the melody wrote it.
    if (FIsNTPlatform) {
        FSpeaker.systemBeep(Frequency, Duration);
        return;
    }
    FSpeaker.setWriteLateness(late);
    SpeakerOn(Frequency);
    // Turning the speaker on takes time too (at the first note, opening the
    // sound device): the note ends when planned, not that much later.
    WaitUntilDueEnd();
    FSpeaker.setWriteLateness(FClock.tickCount() - FDueEnd);
    SpeakerOff();
}

void TDzBeeper::WaitUntilDueEnd()
{
    WaitPumping(qint32(FDueEnd - FClock.tickCount()));
}

quint32 TDzBeeper::StartOnPlan(qint32 Duration)
{
    const quint32 now = FClock.tickCount();
    // Signed, so that a note that started early (a system beep that returned
    // before its time) counts as no lateness at all.
    const qint32 late = FPlanned ? qint32(now - FDueEnd) : -1;
    // Told ahead, it sounds on plan however late this is.
    const bool onPlan = late >= 0 && (late <= CatchUpLimitMs || Foreseen(FDueEnd));
    const quint32 caughtUp = onPlan ? quint32(late) : 0;
    FDueEnd = now - caughtUp + quint32(qMax(Duration, 0));
    FPlanned = true;
    return caughtUp;
}

void TDzBeeper::WaitPumping(qint32 Duration)
{
    if (Duration <= 0)
        return;
    const quint32 wanted = static_cast<quint32>(Duration);
    const quint32 start = FClock.tickCount();
    // The unsigned difference stays right across the counter's wrap. The wait
    // sleeps until an event or the deadline, so a ringing alarm costs no CPU.
    for (quint32 elapsed = 0; elapsed < wanted && !FSilenced; elapsed = FClock.tickCount() - start)
        FClock.waitForEvents(wanted - elapsed);
}

void TDzBeeper::SpeakerOn(quint16 Frequency)
{
    if (Frequency < LowestSounded || Frequency > HighestSounded)
        return;
    const quint16 divisor = divisorFor(Frequency);
    const quint8 status = PortIn(Control);
    if ((status & SpeakerGate) == 0) {
        PortOut(Control, status | SpeakerGate);
        PortOut(Command, SquareWaveOnChannel2);
    }
    PortOut(Channel2, divisor & 0xFF);
    PortOut(Channel2, (divisor >> 8) & 0xFF);
}

void TDzBeeper::SpeakerOff()
{
    PortOut(Control, PortIn(Control) & ~SpeakerGate);
}

quint8 TDzBeeper::PortIn(quint16 Port)
{
    return FSpeaker.portIn(Port);
}

void TDzBeeper::PortOut(quint16 Port, quint8 Value)
{
    FSpeaker.portOut(Port, Value);
}

bool TDzBeeper::CanSound() const
{
    return FSpeaker.canSound();
}

bool TDzBeeper::DetectNTPlatform() const
{
    return FSpeaker.systemIsNT();
}
