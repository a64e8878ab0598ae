// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// Qt's own dialogs note what they did in the settings every Qt program of
// the user shares: the file dialog, the folders it visited, in a file in
// the home folder, or on Windows in the registry. This program keeps no
// settings: while this lives, what Qt notes stays with the run, and it
// leaves nothing behind.
class RunQtSettings
{
public:
    RunQtSettings();
    ~RunQtSettings();
    RunQtSettings(const RunQtSettings &) = delete;
    RunQtSettings &operator=(const RunQtSettings &) = delete;

private:
    struct Kept;
    std::unique_ptr<Kept> FKept;
};
