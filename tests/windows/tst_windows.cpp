// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows platform layer against the system it calls (run under Wine).
#include "platform/power/ScreenWake.h"
#include "platform/shell/ShellExecute_win.h"
#include "platform/sound/SpeakerHardware.h"
#include "platform/sound/windows/AudibleEndpoint_win.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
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

// An output's volume control as Windows' mixer keeps it: a master level and
// a mute, which a person may change, or which may refuse every change.
class FakeOutputVolume final : public IAudioEndpointVolume
{
public:
    float level = 1;
    BOOL muted = FALSE;
    bool refuses = false;
    // What a person does while the alarm rings.
    std::function<void(FakeOutputVolume &)> personAtRaise;

    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float value, LPCGUID) override
    {
        if (refuses)
            return E_ACCESSDENIED;
        // A driver keeps levels in steps of its own.
        level = std::round(value * 65535) / 65535;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float *value) override { *value = level; return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMute(BOOL value, LPCGUID) override
    {
        if (refuses)
            return E_ACCESSDENIED;
        muted = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMute(BOOL *value) override { *value = muted; return S_OK; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override { *object = nullptr; return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT *, UINT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(float *, float *, float *) override { return E_NOTIMPL; }
};

bool levelIs(float level, float expected)
{
    return std::fabs(level - expected) < 0.001f;
}

// The output is loud and unmuted while the alarm rings and as the person
// had it after, but for what they changed while it rang.
void testAudibleOutput()
{
    struct Case
    {
        const char *name;
        float level;
        BOOL muted;
        bool refuses;
        std::function<void(FakeOutputVolume &)> person;
        float ringingLevel;
        BOOL ringingMuted;
        float afterLevel;
        BOOL afterMuted;
    };
    const Case cases[] = {
        {"muted at 10 %", 0.10f, TRUE, false, nullptr, 0.70f, FALSE, 0.10f, TRUE},
        {"at 0 %, not muted", 0.0f, FALSE, false, nullptr, 0.70f, FALSE, 0.0f, FALSE},
        {"at 85 %, the person's level", 0.85f, FALSE, false, nullptr, 0.85f, FALSE, 0.85f, FALSE},
        {"turned down to 50 % while ringing", 0.10f, TRUE, false,
         [](FakeOutputVolume &output) { output.level = 0.50f; }, 0.50f, FALSE, 0.50f, TRUE},
        {"muted by the person while ringing", 0.10f, FALSE, false,
         [](FakeOutputVolume &output) { output.muted = TRUE; }, 0.70f, TRUE, 0.10f, TRUE},
        {"refusing every change", 0.10f, TRUE, true, nullptr, 0.10f, TRUE, 0.10f, TRUE},
    };
    for (const Case &test : cases) {
        FakeOutputVolume output;
        output.level = test.level;
        output.muted = test.muted;
        output.refuses = test.refuses;
        {
            AudibleEndpoint audible(&output);
            audible.raise();
            if (test.person)
                test.person(output);
            expect(levelIs(output.level, test.ringingLevel) && output.muted == test.ringingMuted,
                   (std::string("ringing, ") + test.name).c_str());
        }
        expect(levelIs(output.level, test.afterLevel) && output.muted == test.afterMuted,
               (std::string("after the alarm, ") + test.name).c_str());
    }
    AudibleEndpoint none(nullptr);
    none.raise();
    returned("an output without a volume control");
}

// A logoff or shutdown while the alarm rings: the output is given back at
// the session's end, before Windows ends the process past every destructor;
// an ending called off leaves it raised again at the next note.
void testSessionEnd()
{
    struct Case
    {
        const char *name;
        UINT message;
        WPARAM ending;
        bool givenBack;
    };
    const Case cases[] = {
        {"the session asked whether it may end", WM_QUERYENDSESSION, 0, true},
        {"the session ending", WM_ENDSESSION, TRUE, true},
        {"the session's ending called off", WM_ENDSESSION, FALSE, false},
    };
    for (const Case &test : cases) {
        FakeOutputVolume output;
        output.level = 0.10f;
        output.muted = TRUE;
        AudibleEndpoint audible(&output);
        audible.raise();
        const HWND watch = FindWindowW(AudibleEndpoint::SessionWatchClass, nullptr);
        expect(watch != nullptr, (std::string("a window hears of it, ") + test.name).c_str());
        if (!watch)
            continue;
        SendMessageW(watch, test.message, test.ending, ENDSESSION_LOGOFF);
        const bool givenBack = levelIs(output.level, 0.10f) && output.muted;
        expect(givenBack == test.givenBack, (std::string("the output after ") + test.name).c_str());
        audible.raise();
        expect(levelIs(output.level, 0.70f) && !output.muted,
               (std::string("raised at the next note, after ") + test.name).c_str());
    }
}

// Wine's own default output (on the test's sound server) unmuted and given
// its mute back. Wine keeps the level at 100 % and lets no program set it.
void testDefaultOutput()
{
    IAudioEndpointVolume *output = AudibleEndpoint::openDefaultOutput();
    expect(output != nullptr, "the default output's volume control opens");
    if (!output)
        return;
    output->AddRef();
    output->SetMute(TRUE, nullptr);
    BOOL muted = TRUE;
    {
        AudibleEndpoint audible(output);
        audible.raise();
        output->GetMute(&muted);
        expect(!muted, "the muted default output is unmuted while ringing");
    }
    output->GetMute(&muted);
    expect(muted, "the default output is muted again after the alarm");
    output->Release();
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
    testAudibleOutput();
    testSessionEnd();
    testDefaultOutput();
    testScreenWake();
    testKeepAwake();
    return failures == 0 ? 0 : 1;
}
