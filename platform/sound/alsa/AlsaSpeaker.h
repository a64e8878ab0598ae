// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/alsa/AudibleCardMixer.h"
#include "platform/sound/engine/ForeseenTones.h"
#include "platform/sound/SpeakerDevice.h"
#include "platform/sound/engine/SquareWave.h"

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

typedef struct _snd_pcm snd_pcm_t;

// ALSA's default device playing the speaker's square wave, where no sound
// server answers: a window manager's session without one, or the program
// run by root, whom the user's server does not serve. A thread of its own
// keeps the device holding a little ahead of playback and puts every change
// of tone at its sample, a fixed delay after it was due, so notes keep their
// lengths. The device is opened at a note and let go after a few seconds of
// silence, for other programs to use. It lives in the sound module, loaded
// by loadAlsaSpeaker().
class AlsaSpeaker final : public SpeakerDevice
{
public:
    AlsaSpeaker();
    ~AlsaSpeaker() override;
    // Stops playing and gives the card's mixer back, before the program ends.
    void end();

    bool detect() override;
    void beginTone(double frequency, Due due) override;
    void endTone(Due due) override;
    bool foresee(double frequency, Due due) override;
    void forgetForeseen() override;

private:
    using SteadyClock = std::chrono::steady_clock;

    struct Change
    {
        SteadyClock::time_point due;
        double frequency;
    };
    struct PlacedChange
    {
        Due due;
        qint64 sample;
        double frequency;
    };

    // A change told ahead, or asked for as it comes.
    enum Asked { AsItComes, Foreseen };
    void askFor(double frequency, Due due, Asked asked = AsItComes);
    void play();
    bool openDevice();
    void closeDevice();
    // Ties the sample playing now to the clock; returns what the device
    // holds ahead of it.
    qint64 followPlayback();
    void placeChanges();
    void writeSamples(qint64 count);
    qint64 samplesFor(int ms) const;

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<Change> FChanges; // asked for, not yet placed
    ForeseenTones FForeseen;     // placed on the open device, or to be
    bool FEnding = false;
    std::thread FPlayer;

    // The playing thread's own.
    snd_pcm_t *FDevice = nullptr;
    qint64 FWritten = 0;
    bool FStarting = false; // nothing placed yet on the open device
    qint64 FStartLag = 0;   // how late the open device could start
    std::deque<PlacedChange> FPlaced;
    AudibleCardMixer FMixer; // raised while the device is open
    SquareWave::Tone FTone;
    qint64 FSilentSamples = 0;
    // A sample and the moment it was playing: the tie that turns the time a
    // change was due into a sample.
    SteadyClock::time_point FAnchorTime;
    // Fractional, so that a slow drift is followed a little at a time.
    double FAnchorSample = 0;
};
