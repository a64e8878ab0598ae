// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The PC speaker as the x86 I/O ports reach it: channel 2 of the programmable
// interval timer makes a square wave of TimerClock / divisor hertz, and the
// two gate bits of the system control port connect it to the speaker.
namespace PcSpeakerPorts {

constexpr quint32 TimerClock = 1193181;          // hertz, the chip's input clock
constexpr quint16 Channel2 = 0x42;               // divisor, low byte then high byte
constexpr quint16 Command = 0x43;                // the timer's mode register
constexpr quint16 Control = 0x61;                // system control port B
constexpr quint8 SquareWaveOnChannel2 = 0xB6;    // channel 2, both bytes, mode 3, binary
constexpr quint8 SpeakerGate = 0x03;             // timer gate and speaker data bits

// The count loaded for a note, and the square wave the chip makes of it (a
// count of 0 counts as 65536).
constexpr quint16 divisorFor(quint16 hertz)
{
    return quint16(TimerClock / hertz);
}
constexpr double chipFrequency(quint16 divisor)
{
    return double(TimerClock) / (divisor ? divisor : 65536);
}

} // namespace PcSpeakerPorts
