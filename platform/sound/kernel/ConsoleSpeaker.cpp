// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/kernel/ConsoleSpeaker.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {
// The console driver's own timer clock for KIOCSOUND.
constexpr double ConsoleTimerClock = 1193180.0;

void setSound(int console, unsigned long ticks)
{
    ioctl(console, KIOCSOUND, ticks);
}

// The kernel keeps a tone sounding after its process is gone, so the console
// is silenced again at exit, however the program ends there (Qt calls exit()
// when the X server goes away).
int consoleToSilenceAtExit = -1;

void silenceConsoleAtExit()
{
    if (consoleToSilenceAtExit >= 0)
        setSound(consoleToSilenceAtExit, 0);
}
} // namespace

ConsoleSpeaker::~ConsoleSpeaker()
{
    if (FConsole < 0)
        return;
    consoleToSilenceAtExit = -1;
    close(FConsole);
}

bool ConsoleSpeaker::detect()
{
    for (const char *path : {"/dev/tty0", "/dev/vc/0", "/dev/console"}) {
        const int console = open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (console < 0)
            continue;
        // Only a real virtual terminal answers the keyboard-type query.
        char keyboardType = 0;
        if (ioctl(console, KDGKBTYPE, &keyboardType) == 0
            && (keyboardType == KB_101 || keyboardType == KB_84)) {
            FConsole = console;
            consoleToSilenceAtExit = console;
            [[maybe_unused]] static const int registered = std::atexit(silenceConsoleAtExit);
            return true;
        }
        close(console);
    }
    return false;
}

void ConsoleSpeaker::beginTone(double frequency, Due)
{
    if (FConsole >= 0)
        setSound(FConsole, static_cast<unsigned long>(std::lround(ConsoleTimerClock / frequency)));
}

void ConsoleSpeaker::endTone(Due)
{
    if (FConsole >= 0)
        setSound(FConsole, 0);
}
