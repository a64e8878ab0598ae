// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionBus.h"

#include "StartingEnvironment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr char AddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// A bus answers its first line at once; one that has not after this never
// will, as far as a person waiting for the window is concerned.
constexpr int AnswerTimeoutMs = 250;

// The socket a D-Bus address names: "unix:path=..." or "unix:abstract=...",
// the first of a list. Empty for other kinds, which are left to libdbus.
QByteArray socketOf(const QByteArray &address, bool *abstract)
{
    for (const QByteArray &entry : address.split(';')) {
        if (!entry.startsWith("unix:"))
            continue;
        for (const QByteArray &key : entry.mid(5).split(',')) {
            if (key.startsWith("path=") || key.startsWith("abstract=")) {
                *abstract = key.startsWith("abstract=");
                return QByteArray::fromPercentEncoding(key.mid(key.indexOf('=') + 1));
            }
        }
    }
    return {};
}

// Connects and starts the authentication every bus answers first.
bool answers(const QByteArray &socketName, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (socketName.size() + offset >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, socketName.constData(), size_t(socketName.size()));
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bus < 0)
        return false;
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + size_t(socketName.size()));
    bool answered = false;
    if (connect(bus, reinterpret_cast<sockaddr *>(&address), length) == 0) {
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL "
                                 + QByteArray::number(getuid()).toHex() + "\r\n";
        pollfd reply{bus, POLLIN, 0};
        answered = send(bus, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) == hello.size()
                   && poll(&reply, 1, AnswerTimeoutMs) == 1 && (reply.revents & POLLIN);
    }
    close(bus);
    return answered;
}

} // namespace

void avoidUnansweringSessionBus()
{
    QByteArray address = qgetenv(AddressVariable);
    if (address.isEmpty()) {
        // libdbus looks here next, and then would start a bus itself.
        const QByteArray runtimeBus = qgetenv("XDG_RUNTIME_DIR") + "/bus";
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QFileInfo::exists(QString::fromLocal8Bit(runtimeBus)))
            address = "unix:path=" + runtimeBus;
    }
    bool abstract = false;
    const QByteArray socketName = socketOf(address, &abstract);
    if (!address.isEmpty() && (socketName.isEmpty() || answers(socketName, abstract)))
        return;
    // The documented address that makes every D-Bus library give up at once.
    overrideForThisProcess(AddressVariable, "disabled:");
}
