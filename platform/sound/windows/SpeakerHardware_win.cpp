// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SpeakerHardware.h"

#include "platform/sound/windows/AudibleEndpoint_win.h"

#include <windows.h>

#include <memory>

namespace {

// Windows gives user programs no port access; on the NT family the system's
// beep call plays the notes instead.
class WindowsSpeaker final : public SpeakerHardware
{
public:
    bool systemIsNT() const override
    {
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof(version);
        return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    }
    // The output stays raised from the first note until the program ends,
    // which the alarm's dismissal does.
    void systemBeep(quint16 frequency, qint32 duration) override
    {
        if (!FOutput)
            FOutput = std::make_unique<AudibleEndpoint>(AudibleEndpoint::openDefaultOutput());
        FOutput->raise();
        Beep(frequency, static_cast<DWORD>(duration));
    }
    quint8 portIn(quint16) override { return 0; }
    void portOut(quint16, quint8) override {}

private:
    std::unique_ptr<AudibleEndpoint> FOutput;
};

} // namespace

std::unique_ptr<SpeakerHardware> openSystemSpeaker()
{
    return std::make_unique<WindowsSpeaker>();
}
