// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/power/ScreenWake.h"

#include <windows.h>

void SystemScreenWake::wake()
{
    // Tells the power manager the display is needed now, which also ends a
    // screensaver; a zero relative move leaves the pointer where it is.
    SetThreadExecutionState(ES_DISPLAY_REQUIRED);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(input));
}

class SystemScreenWake::AwakeHold
{
};

SystemScreenWake::SystemScreenWake() = default;
SystemScreenWake::~SystemScreenWake() = default;

void SystemScreenWake::keepAwake()
{
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
}

void SystemScreenWake::allowSleep()
{
    SetThreadExecutionState(ES_CONTINUOUS);
}
