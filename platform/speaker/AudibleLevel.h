// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The least the output carrying the melody plays at while it rings, in
// percent of the mixer's own scale (what the desktop's volume slider, pactl
// and Windows' sound settings show): heard across a room. A person who
// keeps it higher keeps their level.
constexpr int AudiblePercent = 70;
