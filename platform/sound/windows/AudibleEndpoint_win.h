// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>
#include <endpointvolume.h>

// Windows plays the system beep through the default output, whose mute and
// volume it obeys like any sound: an alarm left muted or at a whisper by the
// last film would ring in silence. While the melody rings the output is
// unmuted and brought up to the audible level, no further; when it ends, the
// output gets back what it had, but for what the person changed meanwhile
// (turning it down is theirs to keep). Another program that raised it finds
// it loud already and changes nothing, so whichever ends last leaves it as
// the person had it. The master level keeps the channels' balance.
// Windows ends a session (a logoff, a shutdown) by asking every top-level
// window (WM_QUERYENDSESSION), then telling it (WM_ENDSESSION), and ends the
// process once they have answered, past every destructor: a hidden window
// of the output's own hears both and gives the output back. An ending that
// is called off leaves the alarm ringing, raised again at its next note.
class AudibleEndpoint
{
public:
    // The default output's volume control; none where the system has no
    // output or refuses to give it. The caller owns the reference.
    static IAudioEndpointVolume *openDefaultOutput();

    // Takes over the reference; none leaves nothing to raise.
    explicit AudibleEndpoint(IAudioEndpointVolume *volume);
    ~AudibleEndpoint();
    AudibleEndpoint(const AudibleEndpoint &) = delete;
    AudibleEndpoint &operator=(const AudibleEndpoint &) = delete;

    // Given back when this ends, or the Windows session does.
    void raise();

    // The window that hears of the session's end, whose class name this is.
    static constexpr wchar_t SessionWatchClass[] = L"GodzinarzSessionEnd";

private:
    static LRESULT CALLBACK sessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void watchSessionEnd();
    // Nothing when nothing was changed.
    void restore();

    HWND FSessionWatch = nullptr;

    IAudioEndpointVolume *FVolume;
    bool FRaised = false;
    float FLevelBefore = 0;
    float FLevelRaised = 0;
    bool FLevelChanged = false;
    bool FUnmuted = false;
};
