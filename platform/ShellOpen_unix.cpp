#include "ShellOpen.h"

#include <QFileInfo>
#include <QProcess>

// xdg-open refuses to run programs, so executables are started directly; both
// get the path as a single argument vector entry, which no shell ever parses.
bool SystemShellOpen::open(const QString &absolutePath)
{
    if (QFileInfo(absolutePath).isExecutable())
        return QProcess::startDetached(absolutePath, {});
    return QProcess::startDetached(QStringLiteral("xdg-open"), {absolutePath});
}
