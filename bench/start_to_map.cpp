// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program's start as a person sees it: from just before it is
// started to the first window the X server maps after that. The watch on the
// screen begins before the program does, so no map is missed, and no other
// process is started between the two moments.
// Usage: start_to_map SECONDS COMMAND [ARGUMENT...]
// Prints the milliseconds (or "-" when nothing was mapped in time) and the
// program's process id; the program is left running, its output sent where
// this one's errors go.
#include <X11/Xlib.h>

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: start_to_map SECONDS COMMAND [ARGUMENT...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "start_to_map: no display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::duration<double>(std::atof(argv[1]));
    const pid_t program = fork();
    if (program == 0) {
        close(ConnectionNumber(display));
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                const std::chrono::duration<double, std::milli> took = Clock::now() - started;
                std::printf("%.1f %d\n", took.count(), int(program));
                return 0;
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        poll(&connection, 1, int(left.count()) + 1);
    }
    std::printf("- %d\n", int(program));
    return 1;
}
