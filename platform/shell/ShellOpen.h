// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Hands a chosen file to the system: a program is started, a document opens in
// the application the desktop associates with it. Never through a shell.
class ShellOpen
{
public:
    virtual ~ShellOpen() = default;

    // absolutePath names an existing regular file. Returns false when the
    // system could not start the program or the opener.
    virtual bool open(const QString &absolutePath) = 0;
};

class SystemShellOpen final : public ShellOpen
{
public:
    bool open(const QString &absolutePath) override;
};
