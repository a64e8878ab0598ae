// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/ShellOpen.h"

#include "platform/shell/ShellExecute_win.h"

#include <QDir>

// Turns the path's slashes into backslashes and returns what shellExecuteOpen answers for it.
bool SystemShellOpen::open(const QString &absolutePath)
{
    return shellExecuteOpen(QDir::toNativeSeparators(absolutePath).toStdWString());
}
