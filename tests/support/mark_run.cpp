// SPDX-License-Identifier: GPL-3.0-or-later
// A binary program for the tests to start: it notes that it ran, and under
// which path, where the test asks.
#include <cstdio>
#include <cstdlib>

int main(int, char *argv[])
{
    const char *mark = std::getenv("GODZINARZ_TEST_MARK");
    std::FILE *file = mark ? std::fopen(mark, "a") : nullptr;
    if (!file)
        return 1;
    std::fprintf(file, "run:%s", argv[0]);
    std::fputc('\0', file);
    return std::fclose(file) == 0 ? 0 : 1;
}
