// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// The program is set in its window, not on the command line; it answers
// only what every desktop program answers. Returns the exit status when the
// program should end at once, having written its answer.
std::optional<int> answerHelpOrVersion(int argc, char *argv[]);
// Anything but help, version and the toolkit's own options is a mistake,
// refused before the display is opened, and before help is answered.
std::optional<int> refuseOtherArguments(int argc, char *argv[]);
