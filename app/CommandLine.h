// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <optional>

// The program is set in its window, not on the command line; it answers
// only what every desktop program answers. Returns the exit status when the
// program should end at once, having written its answer.
std::optional<int> answerHelpOrVersion(int argc, char *argv[]);
// Once the toolkit has taken its own options: anything left is a mistake.
std::optional<int> refuseOtherArguments(const QStringList &arguments);
