// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/windows/AudibleEndpoint_win.h"

#include "platform/sound/AudibleLevel.h"

#include <initguid.h>
#include <mmdeviceapi.h>

#include <cmath>

namespace {

constexpr float AudibleLevel = AudiblePercent / 100.0f;
// A level read back may differ from the one set by the driver's step.
constexpr float RoundingOfALevel = 0.005f;

} // namespace

IAudioEndpointVolume *AudibleEndpoint::openDefaultOutput()
{
    // The program's window thread has COM already (Qt starts it there); a
    // thread without it gets it for the rest of its life.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com) && com != RPC_E_CHANGED_MODE)
        return nullptr;
    IMMDeviceEnumerator *devices = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&devices))))
        return nullptr;
    IMMDevice *output = nullptr;
    IAudioEndpointVolume *volume = nullptr;
    if (SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &output))) {
        if (FAILED(output->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_ALL, nullptr,
                                    reinterpret_cast<void **>(&volume))))
            volume = nullptr;
        output->Release();
    }
    devices->Release();
    return volume;
}

AudibleEndpoint::AudibleEndpoint(IAudioEndpointVolume *volume)
    : FVolume(volume)
{
}

AudibleEndpoint::~AudibleEndpoint()
{
    restore();
    if (FSessionWatch)
        DestroyWindow(FSessionWatch);
    if (FVolume)
        FVolume->Release();
}

void AudibleEndpoint::raise()
{
    if (!FVolume || FRaised)
        return;
    FRaised = true;
    watchSessionEnd();
    BOOL muted = FALSE;
    if (SUCCEEDED(FVolume->GetMute(&muted)) && muted)
        FUnmuted = SUCCEEDED(FVolume->SetMute(FALSE, nullptr));
    if (SUCCEEDED(FVolume->GetMasterVolumeLevelScalar(&FLevelBefore)) && FLevelBefore < AudibleLevel
        && SUCCEEDED(FVolume->SetMasterVolumeLevelScalar(AudibleLevel, nullptr))) {
        FLevelChanged = true;
        if (FAILED(FVolume->GetMasterVolumeLevelScalar(&FLevelRaised)))
            FLevelRaised = AudibleLevel;
    }
}

// On the thread that raises the output, whose message loop (Qt's, in the
// program) hands the window its messages.
void AudibleEndpoint::watchSessionEnd()
{
    if (FSessionWatch)
        return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &AudibleEndpoint::sessionMessage;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = SessionWatchClass;
    // Registered already by an earlier output: that is as good.
    RegisterClassW(&windowClass);
    // Top-level but never shown: a message-only window is not asked.
    FSessionWatch = CreateWindowExW(0, SessionWatchClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    windowClass.hInstance, nullptr);
    if (FSessionWatch)
        SetWindowLongPtrW(FSessionWatch, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK AudibleEndpoint::sessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool ending = message == WM_QUERYENDSESSION || (message == WM_ENDSESSION && wParam);
    if (auto *output = reinterpret_cast<AudibleEndpoint *>(GetWindowLongPtrW(window, GWLP_USERDATA)); ending && output)
        output->restore();
    // The session may end, as far as the alarm is concerned.
    if (message == WM_QUERYENDSESSION)
        return TRUE;
    return DefWindowProcW(window, message, wParam, lParam);
}

void AudibleEndpoint::restore()
{
    if (!FRaised)
        return;
    FRaised = false;
    float level = 0;
    if (FLevelChanged && SUCCEEDED(FVolume->GetMasterVolumeLevelScalar(&level))
        && std::fabs(level - FLevelRaised) <= RoundingOfALevel)
        FVolume->SetMasterVolumeLevelScalar(FLevelBefore, nullptr);
    BOOL muted = TRUE;
    if (FUnmuted && SUCCEEDED(FVolume->GetMute(&muted)) && !muted)
        FVolume->SetMute(TRUE, nullptr);
    FLevelChanged = false;
    FUnmuted = false;
}
