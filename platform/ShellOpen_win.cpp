/*
 * Opens a path through the Windows shell and reports whether that succeeded.
 */
#include "ShellOpen.h"

#include <QDir>

#include <windows.h>
#include <shellapi.h>

bool SystemShellOpen::open(const QString &absolutePath)
{
    const QString native = QDir::toNativeSeparators(absolutePath);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(native.utf16()), L"",
                      nullptr, SW_SHOW));
    // ShellExecuteW returns 32 or less on failure.
    return result > 32;
}
