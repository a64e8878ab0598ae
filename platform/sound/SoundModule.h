// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/ServerSpeaker.h"

#include <memory>

// The sound devices that play through a sound library live in a module of
// their own, loaded only when the alarm first sounds: the libraries, with
// the codecs they link, would cost every start of the program.

// The desktop's sound server (PulseAudio, or PipeWire's PulseAudio
// service); none when the module is missing.
std::unique_ptr<ServerSpeaker> loadPulseSpeaker();
// ALSA's default device; none when the module is missing.
std::unique_ptr<SpeakerDevice> loadAlsaSpeaker();
