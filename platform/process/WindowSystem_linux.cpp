// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/WindowSystem.h"

#include "platform/process/StartingEnvironment.h"

#include <QtGlobal>

void preferX11InWaylandSession()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const bool waylandSession =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (waylandSession)
        overrideForThisProcess("QT_QPA_PLATFORM", "xcb");
}
