// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeakerDevice.h"

#include <memory>

// A sound server playing the speaker's tone: it may be there or not, and
// come and go while the program runs.
class ServerSpeaker : public SpeakerDevice
{
public:
    // True while the sound server is connected.
    virtual bool answering() const = 0;
};

// The desktop's sound server (PulseAudio, or PipeWire's PulseAudio service),
// from the module that links its library, loaded only now; none when the
// module is missing.
std::unique_ptr<ServerSpeaker> loadPulseSpeaker();
