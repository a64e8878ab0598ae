// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The PC speaker's square wave as the sound devices play it, in signed
// 16-bit samples at the speaker's level as ever (9000 of 32767). Signed, so
// that silence is zero: PipeWire's PulseAudio service fills a stream it
// runs short of (at its start on a busy machine, or after a stall) with
// zero bytes, which in 8-bit samples are the lowest level, a click.
namespace SquareWave {

using Sample = qint16;
constexpr Sample SilentLevel = 0;
constexpr Sample Amplitude = 9000;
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
