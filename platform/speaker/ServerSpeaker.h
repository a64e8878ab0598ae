// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeakerDevice.h"

// A sound server playing the speaker's tone: it may be there or not, and
// come and go while the program runs.
class ServerSpeaker : public SpeakerDevice
{
public:
    // True while the sound server is connected.
    virtual bool answering() const = 0;
};
