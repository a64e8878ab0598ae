// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Asks the Windows shell to "open" a file: a program runs, a document opens
// in the application associated with it. False when the shell could not.
bool shellExecuteOpen(const std::wstring &nativePath);
