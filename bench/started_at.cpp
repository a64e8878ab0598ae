// SPDX-License-Identifier: GPL-3.0-or-later
// The program the firing benchmark has an alarm start: it notes the moment
// it began in a file beside itself. It is small so that what is timed is
// the alarm, not the start of a shell.
#include <chrono>
#include <cstdio>
#include <string>

int main(int, char *argv[])
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string note = std::string(argv[0]) + ".ran";
    if (FILE *file = std::fopen(note.c_str(), "w")) {
        std::fprintf(file, "%.6f\n", std::chrono::duration<double>(now).count());
        std::fclose(file);
    }
    return 0;
}
