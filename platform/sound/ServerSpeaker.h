// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/SpeakerDevice.h"

// A sound server playing the speaker's tone: it may be there or not, and
// come and go while the program runs, which answering() follows.
class ServerSpeaker : public SpeakerDevice
{
};
