// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/SpeakerDevice.h"

// The Linux console's speaker, sounded with KIOCSOUND on a virtual terminal.
class ConsoleSpeaker final : public SpeakerDevice
{
public:
    ~ConsoleSpeaker() override;

    bool detect() override;
    void beginTone(double frequency, Due) override;
    void endTone(Due) override;

private:
    int FConsole = -1;
};
