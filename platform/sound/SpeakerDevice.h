// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// One way of making a steady tone: a sound server or a kernel speaker driver.
class SpeakerDevice
{
public:
    // When a change of tone was due. A device that plays from a buffer
    // places the change there; one that sounds at once cannot.
    using Due = std::chrono::steady_clock::time_point;

    virtual ~SpeakerDevice() = default;

    // True when the device can sound on this machine now.
    virtual bool detect() = 0;
    virtual void beginTone(double frequency, Due due) = 0;
    virtual void endTone(Due due) = 0;
    // Whether a tone begun now would sound: a device once detected does; a
    // sound server only while it is connected.
    virtual bool answering() const { return true; }
    // A change of tone told before it is due: a device that plays from a
    // buffer places it there and says so, and the same changes asked for
    // as they come, in that order, are then already in place. A device
    // that sounds at once cannot.
    virtual bool foresee(double /*frequency*/, Due /*due*/) { return false; }
    // What was told ahead is not to be played after all; the change asked
    // for next takes its place, and every one due after it goes.
    virtual void forgetForeseen() {}
};
