// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// Brings a blanked screen or a running screensaver back, as user activity
// would, without pressing any button on anything; and keeps the computer
// and its screen awake while an alarm rings.
class ScreenWake
{
public:
    virtual ~ScreenWake() = default;
    virtual void wake() = 0;
    // From the alarm's second until allowSleep: the computer does not go to
    // sleep by itself, and the screen is neither blanked nor locked over the
    // reminder.
    virtual void keepAwake() = 0;
    virtual void allowSleep() = 0;
};

class SystemScreenWake final : public ScreenWake
{
public:
    SystemScreenWake();
    ~SystemScreenWake() override;

    void wake() override;
    void keepAwake() override;
    void allowSleep() override;

private:
    // What the system handed out for keeping awake, to give back.
    class AwakeHold;
    std::unique_ptr<AwakeHold> FHold;
};
