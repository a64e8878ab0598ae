// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/EndSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace {

constexpr std::initializer_list<int> EndingSignals = {SIGTERM, SIGINT};

// The handler's only way to the GUI thread: it writes the signal's number,
// which the thread reads when it next looks at its events.
int signalPipe[2] = {-1, -1};

void noteSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

// Caught rather than ignored: an ignored signal stays ignored in the
// programs the alarm opens, and they should end with their terminal.
void outliveHangUp(int) {}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

void setEndingHandler(void (*handler)(int))
{
    for (int signalNumber : EndingSignals)
        setHandler(signalNumber, handler);
}

} // namespace

EndSignals::EndSignals(QObject *parent)
    : QObject(parent)
{
    // A hang-up is the terminal that started the program closing, not the
    // person turning the alarm off; a logout takes the display away or
    // sends SIGTERM, and either still ends the program.
    setHandler(SIGHUP, outliveHangUp);
    // Without the pipe the ending signals keep their default action.
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    FNotifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &EndSignals::readSignal);
    setEndingHandler(noteSignal);
}

EndSignals::~EndSignals()
{
    if (signalPipe[0] < 0)
        return;
    // The program is ending already: a second signal now would only cut
    // short the giving back of the sound output that follows.
    setEndingHandler(SIG_IGN);
    close(signalPipe[0]);
    close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void EndSignals::readSignal()
{
    unsigned char number = 0;
    if (read(signalPipe[0], &number, 1) == 1)
        emit received(number);
}
