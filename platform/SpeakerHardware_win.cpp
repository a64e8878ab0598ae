// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakerHardware.h"

#include <windows.h>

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
    void systemBeep(quint16 frequency, qint32 duration) override
    {
        Beep(frequency, static_cast<DWORD>(duration));
    }
    quint8 portIn(quint16) override { return 0; }
    void portOut(quint16, quint8) override {}
};

} // namespace

std::unique_ptr<SpeakerHardware> openSystemSpeaker()
{
    return std::make_unique<WindowsSpeaker>();
}
