// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class AlarmTimer;
class Clock;
class ScreenWake;
class ShellOpen;
class SpeakerHardware;
class WakeAlarm;

// The operating-system services the windows use, handed to them at start-up
// so that tests can put fakes in their place.
struct Platform
{
    Clock &clock;
    AlarmTimer &alarmTimer;
    ShellOpen &shell;
    ScreenWake &screen;
    SpeakerHardware &speaker;
    WakeAlarm &wakeAlarm;
};
