// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QtGlobal>

#include <functional>
#include <memory>

// What the tone output needs from the machine: whether the system beeps for
// it (the Windows NT family), that beep, and the PC speaker's I/O ports.
class SpeakerHardware
{
public:
    virtual ~SpeakerHardware() = default;

    virtual bool systemIsNT() const = 0;
    // Blocks for the note's length, like the system call it stands for.
    virtual void systemBeep(quint16 frequency, qint32 duration) = 0;
    virtual quint8 portIn(quint16 port) = 0;
    virtual void portOut(quint16 port, quint8 value) = 0;
    // The port writes that follow, up to the next call, were all due this
    // many milliseconds ago: ending a note and starting the next takes
    // several, and a player held up between them must not move the change.
    // A speaker that plays from a buffer puts their effect where it was due;
    // real ports act at once.
    virtual void setWriteLateness(quint32 ms) { Q_UNUSED(ms) }
    // A change of a melody's tone told before it is due: the note's
    // frequency (0 for the speaker off), this many milliseconds from now.
    struct ToneAhead
    {
        quint16 noteFrequency;
        qint32 inMs;
    };
    // The changes a melody will make, told before they are due. A speaker
    // that plays from a buffer places them there and says so, so that a
    // player held up when the port writes come still sounds each change
    // where it was planned; real ports act only as they are written.
    virtual bool foresee(const QList<ToneAhead> &changes)
    {
        Q_UNUSED(changes)
        return false;
    }
    // What was told ahead is not played after all: it goes at once where
    // the speaker is silent, else from the note's end on.
    virtual void forgetForeseen() {}
    // Whether a note played now would reach something that sounds: false
    // where nothing on the machine answers, and while that is still being
    // found out. Never waits.
    virtual bool canSound() { return true; }
    // Starts finding out whether notes would sound, without waiting: a sound
    // server that takes the connection and never answers keeps the search
    // waiting for half a minute. told gets the answer once it is known, on
    // whichever thread found it.
    virtual void findWhetherItSounds(std::function<void(bool sounds)> told) { told(canSound()); }
};

// The speaker this machine really has: the system beep on Windows, elsewhere a
// virtual PC speaker sounding on the sound server, with the kernel's speaker
// standing in while the server does not answer.
std::unique_ptr<SpeakerHardware> openSystemSpeaker();
