// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One way of making a steady tone: a sound server or a kernel speaker driver.
class SpeakerDevice
{
public:
    virtual ~SpeakerDevice() = default;

    // True when the device can sound on this machine now.
    virtual bool detect() = 0;
    virtual void beginTone(double frequency) = 0;
    virtual void endTone() = 0;
};
