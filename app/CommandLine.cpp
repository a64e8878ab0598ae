// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <cstdio>
#include <string_view>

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

struct ToolkitOption
{
    std::string_view name;
    bool takesValue;
};

// The options every Qt program takes (its platform, X11 and widgets
// options), which Qt removes before the program would see them. They are
// known here because a mistake must be refused before Qt opens the display,
// which may not be there.
constexpr ToolkitOption ToolkitOptions[] = {
    {"-platform", true}, {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true}, {"-qwindowgeometry", true}, {"-qwindowtitle", true},
    {"-qwindowicon", true}, {"-reverse", false}, {"-session", true},
    {"-display", true}, {"-name", true}, {"-geometry", true}, {"-title", true},
    {"-icon", true}, {"-visual", true}, {"-sync", false},
    {"-style", true}, {"-stylesheet", true}, {"-widgetcount", false},
    {"-qmljsdebugger", false}, // only as -qmljsdebugger=value
};

// How many words the toolkit option at argument takes, 0 when it is none.
int toolkitOptionLength(std::string_view argument)
{
    // Qt takes "--option" for "-option", and a few as "-option=value".
    if (argument.substr(0, 2) == "--")
        argument.remove_prefix(1);
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const ToolkitOption &option : ToolkitOptions)
        if (name == option.name)
            return option.takesValue && name.size() == argument.size() ? 2 : 1;
    return 0;
}

bool asksForHelp(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

bool asksForVersion(std::string_view argument)
{
    return argument == "--version";
}

} // namespace

std::optional<int> answerHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (asksForHelp(argv[i])) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (asksForVersion(argv[i])) {
            std::fputs(Version, stdout);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> refuseOtherArguments(int argc, char *argv[])
{
    for (int i = 1; i < argc;) {
        const int length = asksForHelp(argv[i]) || asksForVersion(argv[i]) ? 1 : toolkitOptionLength(argv[i]);
        if (length == 0) {
            std::fprintf(stderr,
                         "Godzinarz: nieznany argument „%s”; program ustawia się w swoim oknie.\n"
                         "Spróbuj: godzinarz --help\n",
                         argv[i]);
            return UsageError;
        }
        i += length;
    }
    return std::nullopt;
}
