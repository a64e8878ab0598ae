#pragma once

#include "SpeakerDevice.h"

// Silence: the last choice, so that a machine without any sound still runs
// every alarm with its timing intact.
class NullSpeaker final : public SpeakerDevice
{
public:
    bool detect() override { return true; }
    void beginTone(double) override {}
    void endTone() override {}
};
