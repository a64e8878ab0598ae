// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/SpeakerDevice.h"

#include <chrono>
#include <deque>

// The changes of tone a device was told ahead and has placed: asked for
// again as they come, in the same order, they are in place already. A
// change that is not the next of them ends what was told ahead, but for
// the chip's passing states on the way to it: starting a note, the speaker
// sounds its old count and falls silent before the new count is loaded,
// all due at the very moment of the change told.
class ForeseenTones
{
public:
    void add(double frequency, SpeakerDevice::Due due) { FAhead.push_back({frequency, due}); }

    // Whether the change asked for now was told ahead, and so is in place.
    bool takes(double frequency, SpeakerDevice::Due due)
    {
        if (FAhead.empty())
            return false;
        if (FAhead.front().frequency == frequency) {
            FAhead.pop_front();
            return true;
        }
        // The player's and the teller's milliseconds may fall either side
        // of one.
        if (due - FAhead.front().due <= SameMoment && FAhead.front().due - due <= SameMoment)
            return true;
        FAhead.clear();
        return false;
    }

    // What was placed is lost with the stream or device it was placed in.
    void forget() { FAhead.clear(); }

private:
    static constexpr std::chrono::milliseconds SameMoment{1};

    struct Change
    {
        double frequency;
        SpeakerDevice::Due due;
    };
    std::deque<Change> FAhead;
};
