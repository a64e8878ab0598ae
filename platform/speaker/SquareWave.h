// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The PC speaker's square wave as the sound devices play it. Unsigned 8-bit
// samples: its two levels need no more, and a sound server's stream, which
// is written again at every change of tone, costs half the bytes of 16-bit
// ones. Its level is the speaker's as ever (9000 of 16-bit's 32767).
namespace SquareWave {

using Sample = quint8;
constexpr Sample SilentLevel = 128;
constexpr int Amplitude = 35;
constexpr Sample HighLevel = SilentLevel + Amplitude;
constexpr Sample LowLevel = SilentLevel - Amplitude;

// A tone (0 for silence) from its first sample on, one sample at a time.
class Tone
{
public:
    void start(double frequency)
    {
        FFrequency = frequency;
        FPhase = 0;
    }
    double frequency() const { return FFrequency; }
    Sample next(double rate)
    {
        if (FFrequency <= 0)
            return SilentLevel;
        const Sample sample = FPhase < 0.5 ? HighLevel : LowLevel;
        FPhase += FFrequency / rate;
        FPhase -= static_cast<int>(FPhase);
        return sample;
    }

private:
    double FFrequency = 0;
    double FPhase = 0; // 0 to 1 through one period
};

} // namespace SquareWave
