// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/AudibleLevel.h"

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

// The playback control of ALSA's default card (Master, else PCM), made
// heard while the melody plays on it where no sound server answers: its
// switch on, each channel up to AudiblePercent of its scale; given back as
// the person had it when the melody's device closes, but for what they
// changed meanwhile. Used by ALSA's playing thread alone.
class AudibleCardMixer
{
public:
    ~AudibleCardMixer();

    void raise();
    void restore();

private:
    bool open();
    void close();
    ChannelLevels levels() const;
    void setLevels(const ChannelLevels &levels);
    bool switchedOff() const;

    snd_mixer_t *FMixer = nullptr;
    snd_mixer_elem_t *FControl = nullptr;
    ChannelLevels FBefore;
    ChannelLevels FRaised;
    bool FSwitchedOn = false;
};
