// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/SpeakerDevice.h"

// The kernel's PC-speaker input device (pcspkr), sounded with SND_TONE.
class EvdevSpeaker final : public SpeakerDevice
{
public:
    ~EvdevSpeaker() override;

    bool detect() override;
    void beginTone(double frequency, Due) override;
    void endTone(Due) override;

private:
    int FDevice = -1;
};
