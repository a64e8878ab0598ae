// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/OpenFileLimit.h"

#include "platform/process/StartingEnvironment.h"

#include <sys/resource.h>

#include <algorithm>

namespace {

// The program holds 21 files while it rings (X, the sound server, the
// timers and the signal pipe); the file dialog's watches and a sound
// server's shared memory take more.
constexpr rlim_t FilesNeeded = 64;

} // namespace

void makeRoomForOpenFiles()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= FilesNeeded)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? FilesNeeded : std::min(limit.rlim_max, FilesNeeded);
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < FilesNeeded)
        overrideForThisProcess("QT_XCB_NO_MITSHM", "1");
}
