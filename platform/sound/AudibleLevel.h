// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

// The least the output carrying the melody plays at while it rings, in
// percent of the mixer's own scale (what the desktop's volume slider, pactl
// and Windows' sound settings show): heard across a room. A person who
// keeps it higher keeps their level.
constexpr int AudiblePercent = 70;

// An output's channels, each on its mixer's own scale.
using ChannelLevels = std::vector<long>;

// Each channel brought up to the audible part of the scale; none lowered.
inline ChannelLevels audibleLevels(ChannelLevels now, long lowest, long highest)
{
    const long audible = lowest + (highest - lowest) * AudiblePercent / 100;
    for (long &level : now)
        level = std::max(level, audible);
    return now;
}

// What an output's channels get back when the alarm ends: each still at the
// level it was raised to gets the person's own from before; one they moved
// meanwhile keeps their move. A level read back may differ from the one set
// by up to rounding.
inline ChannelLevels levelsGivenBack(ChannelLevels now, const ChannelLevels &before, const ChannelLevels &raised,
                                     long rounding)
{
    if (now.size() != before.size() || now.size() != raised.size())
        return now;
    for (size_t channel = 0; channel < now.size(); ++channel)
        if (std::labs(now[channel] - raised[channel]) <= rounding)
            now[channel] = before[channel];
    return now;
}
