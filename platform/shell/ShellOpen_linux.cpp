// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/ShellOpen.h"

#include "platform/process/StartingEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An opener still running after this has found an application: some run it
// in the foreground and end only when it closes.
constexpr int OpenerVerdictMs = 3000;

// A program is what the system can start by itself: an executable binary,
// or a script naming its interpreter. Anything else with the execute right
// (a document on a FAT or NTFS disk, from a Windows archive) is a document.
// A file that may be executed but not read is a program kept from copying:
// the system runs it without the user reading it.
bool isProgram(const QString &path)
{
    if (!QFileInfo(path).isExecutable())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray head = file.read(4);
    return head == QByteArrayLiteral("\x7f" "ELF") || head.startsWith("#!");
}

// Starts the command in a session of its own, with only the standard three
// descriptors, never through a shell. Returns its pid, or -1.
pid_t spawn(const QByteArray &program, const QByteArrayList &arguments)
{
    const auto nullTerminated = [](QByteArrayList &strings) {
        std::vector<char *> pointers;
        for (QByteArray &string : strings)
            pointers.push_back(string.data());
        pointers.push_back(nullptr);
        return pointers;
    };
    QByteArrayList owned{program};
    owned += arguments;
    const std::vector<char *> argv = nullTerminated(owned);
    QByteArrayList environment = startingEnvironment();
    const std::vector<char *> envp = nullTerminated(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.constData(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Waits, with the windows alive, until the child ends or the time is up.
// Returns its exit status, or -1 while it still runs.
int exitStatusWithin(pid_t child, int timeoutMs)
{
    const int processFd = int(syscall(SYS_pidfd_open, child, 0));
    if (processFd >= 0) {
        QEventLoop loop;
        QSocketNotifier ended(processFd, QSocketNotifier::Read);
        QObject::connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        close(processFd);
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

} // namespace

// xdg-open refuses to run programs, so programs are started directly; both
// get the path as a single argument vector entry, which no shell ever parses.
bool SystemShellOpen::open(const QString &absolutePath)
{
    const QByteArray path = QFile::encodeName(absolutePath);
    if (isProgram(absolutePath))
        return spawn(path, {}) > 0;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    const pid_t child = spawn(QFile::encodeName(opener), {path});
    if (child <= 0)
        return false;
    // "No application for this file" comes back as the opener's exit status.
    const int status = exitStatusWithin(child, OpenerVerdictMs);
    return status <= 0;
}
