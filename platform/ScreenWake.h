// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Brings a blanked screen or a running screensaver back, as user activity
// would, without pressing any button on anything.
class ScreenWake
{
public:
    virtual ~ScreenWake() = default;
    virtual void wake() = 0;
};

class SystemScreenWake final : public ScreenWake
{
public:
    void wake() override;
};
