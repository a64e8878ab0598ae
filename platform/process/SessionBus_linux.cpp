// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/SessionBus.h"

#include "platform/process/StartingEnvironment.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtEndian>
#include <QtGlobal>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

constexpr char AddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// A bus answers each step of the handshake at once; one that has not after
// this never will, as far as a person waiting for the window is concerned.
constexpr std::chrono::milliseconds AnswerTimeout{250};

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

void appendLittleEndian(QByteArray &message, quint32 value)
{
    const quint32 ordered = qToLittleEndian(value);
    message.append(reinterpret_cast<const char *>(&ordered), sizeof(ordered));
}

void padTo8(QByteArray &message)
{
    while (message.size() % 8)
        message.append('\0');
}

// The Hello call every client makes first, the one the bus must answer
// before any other: a method call with no body and four header fields.
QByteArray helloCall()
{
    enum : char { Path = 1, Interface = 2, Member = 3, Destination = 6 };
    const QByteArray bus = QByteArrayLiteral("org.freedesktop.DBus");
    QByteArray message("l\x01\x00\x01", 4); // little-endian method call, protocol 1
    appendLittleEndian(message, 0); // no body
    appendLittleEndian(message, 1); // serial
    const qsizetype fieldsLengthAt = message.size();
    appendLittleEndian(message, 0);
    const qsizetype fieldsStart = message.size();
    const auto addField = [&message](char code, char type, const QByteArray &value) {
        padTo8(message);
        message.append(code).append('\x01').append(type).append('\0');
        appendLittleEndian(message, quint32(value.size()));
        message.append(value).append('\0');
    };
    addField(Path, 'o', QByteArrayLiteral("/org/freedesktop/DBus"));
    addField(Destination, 's', bus);
    addField(Interface, 's', bus);
    addField(Member, 's', QByteArrayLiteral("Hello"));
    const quint32 fieldsLength = qToLittleEndian(quint32(message.size() - fieldsStart));
    message.replace(fieldsLengthAt, sizeof(fieldsLength), reinterpret_cast<const char *>(&fieldsLength), sizeof(fieldsLength));
    padTo8(message);
    return message;
}

// Sends what is given and reads the first answer before the deadline.
QByteArray exchange(int bus, const QByteArray &request, std::chrono::steady_clock::time_point deadline)
{
    if (send(bus, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return {};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd reply{bus, POLLIN, 0};
    if (left.count() <= 0 || poll(&reply, 1, int(left.count())) != 1 || !(reply.revents & POLLIN))
        return {};
    char answer[256];
    const ssize_t received = recv(bus, answer, sizeof(answer), 0);
    return received > 0 ? QByteArray(answer, int(received)) : QByteArray();
}

// Connects, authenticates and says Hello, as every D-Bus library does first.
// A bus that takes the authentication in another way is left to libdbus.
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
    const auto deadline = std::chrono::steady_clock::now() + AnswerTimeout;
    bool answered = false;
    if (connect(bus, reinterpret_cast<sockaddr *>(&address), length) == 0) {
        const QByteArray authenticate = QByteArray(1, '\0') + "AUTH EXTERNAL "
                                         + QByteArray::number(getuid()).toHex() + "\r\n";
        const QByteArray authenticated = exchange(bus, authenticate, deadline);
        answered = authenticated.startsWith("OK ")
                       ? !exchange(bus, QByteArrayLiteral("BEGIN\r\n") + helloCall(), deadline).isEmpty()
                       : !authenticated.isEmpty();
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
