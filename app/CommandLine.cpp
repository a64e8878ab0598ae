// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int UsageError = 2;

constexpr char Usage[] =
    "Użycie: godzinarz [--help | --version]\n"
    "\n"
    "Godzinarz o wybranej sekundzie dnia otwiera wybrany plik (uruchamia program\n"
    "albo otwiera dokument) albo pokazuje przypomnienie z melodią, dopóki nie\n"
    "zostanie wyłączone. Rodzaj alarmu, czas, plik i tekst przypomnienia ustawia\n"
    "się w oknie programu; program nie zapamiętuje żadnych ustawień.\n"
    "\n"
    "  -h, --help     pokazuje ten opis i kończy pracę\n"
    "      --version  pokazuje wersję programu i kończy pracę\n";

constexpr char Version[] = "Godzinarz 1.1\n";

} // namespace

std::optional<int> answerHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::fputs(Version, stdout);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> refuseOtherArguments(const QStringList &arguments)
{
    if (arguments.size() <= 1)
        return std::nullopt;
    std::fprintf(stderr,
                 "Godzinarz: nieznany argument „%s”; program ustawia się w swoim oknie.\n"
                 "Spróbuj: godzinarz --help\n",
                 arguments.at(1).toLocal8Bit().constData());
    return UsageError;
}
