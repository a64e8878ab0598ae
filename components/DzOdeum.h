// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class Clock;
class SpeakerHardware;

// A non-visual speaker component: thirteen short preset melodies, played
// note by note on the PC speaker (or the system beep on Windows NT), with the
// windows kept alive while it plays.
class TDzBeeper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TBeatDuration BeatDuration READ BeatDuration WRITE SetBeatDuration)
    Q_PROPERTY(TPresetSound DefaultSound READ DefaultSound WRITE SetDefaultSound)

public:
    enum TPresetSound : quint8 {
        psOK,
        psError,
        psWelcome,
        psEmergency,
        psWrong,
        psCall,
        psOfficial,
        psDaze,
        psFall,
        psChord,
        psWhisle,
        psHanging,
        psClimb
    };
    Q_ENUM(TPresetSound)

    enum TBeatDuration : quint8 { bd_500, bd_1000, bd_1500, bd_2000 };
    Q_ENUM(TBeatDuration)

    struct Note
    {
        quint16 frequency;
        qint32 duration;
    };

    // The constructor is the component's Create.
    TDzBeeper(QObject *AOwner, Clock &clock, SpeakerHardware &speaker);

    TBeatDuration BeatDuration() const { return FBeatDuration; }
    void SetBeatDuration(TBeatDuration value);
    int BeatLength() const { return FBeatLength; }
    TPresetSound DefaultSound() const { return FDefaultSound; }
    void SetDefaultSound(TPresetSound value) { FDefaultSound = value; }
    bool IsNTPlatform() const { return FIsNTPlatform; }

    void Play();
    void PlayPreset(TPresetSound sound);
    void Rest(qint32 Duration);
    // Tells the speaker ahead that Play follows a rest of this length after
    // what plays now, so that it sounds on plan however late the program
    // comes out of the rest; ForgetForeseen takes that back.
    void ForeseePlay(qint32 AfterRestMs);
    void ForgetForeseen();
    // For a program that is ending: the speaker goes quiet at once, and the
    // notes and rests asked for from then on pass at once without a sound.
    void Silence();

    // The notes of a preset; none for an ordinal past psClimb.
    static QList<Note> PresetNotes(TPresetSound sound);

    void Tone(quint16 Frequency, qint32 Duration);
    void WaitPumping(qint32 Duration);
    void SpeakerOn(quint16 Frequency);
    void SpeakerOff();
    quint8 PortIn(quint16 Port);
    void PortOut(quint16 Port, quint8 Value);
    bool DetectNTPlatform() const;
    // Whether the notes played reach something that sounds: on a machine
    // with no sound server, sound card or speaker, nothing does.
    bool CanSound() const;

private:
    // How many milliseconds after its planned moment the note or rest now
    // starting comes: the end of the one before, when it follows straight
    // on. The melody catches up that much, so that a late wake-up neither
    // stretches a note nor delays the ones after it.
    quint32 StartOnPlan(qint32 Duration);
    void WaitUntilDueEnd();
    // Where a melody asked for now starts: on plan within what can be
    // caught up, else now.
    quint32 MelodyStart() const;
    // Tells the speaker the changes of the notes from start on; whether it
    // took them.
    bool TellAhead(const QList<Note> &notes, quint32 start);
    bool Foreseen(quint32 moment) const;

    Clock &FClock;
    SpeakerHardware &FSpeaker;
    bool FIsNTPlatform = false;
    TBeatDuration FBeatDuration = bd_1000;
    qint32 FBeatLength = 1000;
    TPresetSound FDefaultSound = psOK;
    bool FPlanned = false;
    bool FSilenced = false;
    quint32 FDueEnd = 0; // in the clock's ticks
    // The speaker holds the changes of the notes up to this moment, told
    // ahead: they sound on plan whenever the port writes come.
    bool FTold = false;
    quint32 FToldUntil = 0;
    // A Play told ahead by ForeseePlay, to start at that moment.
    bool FPlayTold = false;
    quint32 FPlayToldAt = 0;
};
