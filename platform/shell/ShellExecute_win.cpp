// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/ShellExecute_win.h"

#include <windows.h>
#include <shellapi.h>

bool shellExecuteOpen(const std::wstring &nativePath)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", nativePath.c_str(), L"", nullptr, SW_SHOW));
    // Values up to 32 are the shell's error codes.
    return result > 32;
}
