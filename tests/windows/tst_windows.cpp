// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows platform layer against the system it calls (run under Wine).
#include "platform/ScreenWake.h"
#include "platform/ShellExecute_win.h"
#include "platform/SpeakerHardware.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

int failures = 0;

void expect(bool passed, const char *what)
{
    std::printf("%s: %s\n", passed ? "PASS" : "FAIL", what);
    failures += passed ? 0 : 1;
}

// Where Wine shows no effect of a call, the test can only show it returns.
void returned(const char *what)
{
    std::printf("RETURNED: %s\n", what);
}

bool appears(const fs::path &path)
{
    for (int i = 0; i < 200; ++i) {
        if (fs::exists(path))
            return true;
        Sleep(50);
    }
    return false;
}

// The started program may still be running a moment after it wrote its
// trace, and Windows keeps a running program's file locked.
void removeWhenFree(const fs::path &folder)
{
    for (int i = 0; i < 100; ++i) {
        std::error_code error;
        fs::remove_all(folder, error);
        if (!error)
            return;
        Sleep(50);
    }
}

// A program whose folder and name have spaces and Polish letters starts;
// a file that is not there is reported, not taken for success.
void testShellOpen(const fs::path &traceProgram)
{
    const fs::path folder = fs::temp_directory_path() / L"budzik \u0105\u0119 \u017b\u00f3\u0142w";
    removeWhenFree(folder);
    fs::create_directories(folder);
    const fs::path program = folder / L"zapisz \u015blad.exe";
    fs::copy_file(traceProgram, program);

    expect(shellExecuteOpen(program.wstring()), "the shell starts a program with a Polish name");
    expect(appears(folder / L"ran"), "the started program ran");
    expect(!shellExecuteOpen((folder / L"nie ma mnie.exe").wstring()),
           "a missing file is reported as a failure");
    removeWhenFree(folder);
}

void testSpeaker()
{
    const auto speaker = openSystemSpeaker();
    expect(speaker->systemIsNT(), "the system is recognised as the NT family");
    speaker->systemBeep(440, 50);
    returned("the system beep (Wine's makes no sound)");
}

void testScreenWake()
{
    SystemScreenWake().wake();
    returned("waking the screen (Wine has no screen saver to end)");
}

// The thread's execution state is the one to read back: each call returns
// the state it replaces.
void testKeepAwake()
{
    constexpr EXECUTION_STATE Awake = ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED;
    SystemScreenWake screen;
    screen.keepAwake();
    expect(SetThreadExecutionState(Awake) == Awake, "the computer and its display are kept awake while ringing");
    screen.allowSleep();
    expect(SetThreadExecutionState(ES_CONTINUOUS) == ES_CONTINUOUS, "sleep is allowed again after the alarm");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tst_windows PATH-OF-leave_trace.exe\n");
        return 2;
    }
    testShellOpen(fs::absolute(argv[1]));
    testSpeaker();
    testScreenWake();
    testKeepAwake();
    return failures == 0 ? 0 : 1;
}
