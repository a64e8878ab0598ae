// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayList>

// The program sets a few variables for itself before Qt starts (which session
// bus, which window system); the programs an alarm starts must get the
// environment the user gave Godzinarz, not these.

// Sets name to value for this process, remembering what it was.
void overrideForThisProcess(const char *name, const QByteArray &value);

// The environment as the program was started with, "NAME=value" each.
QByteArrayList startingEnvironment();
