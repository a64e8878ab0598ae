// SPDX-License-Identifier: GPL-3.0-or-later
// A program for the shell to start: it leaves a file named "ran" beside itself.
#include <windows.h>

#include <filesystem>
#include <fstream>

int main()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::ofstream(std::filesystem::path(self).parent_path() / L"ran") << "ran\n";
}
