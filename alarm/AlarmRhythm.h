// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The reminder's alarm loop plays its melody, then rests this long while the
// windows stay alive, then plays again: with psOK's 300 ms of notes, a pass
// every 1.3 s.
constexpr qint32 AlarmRestMs = 1000;
