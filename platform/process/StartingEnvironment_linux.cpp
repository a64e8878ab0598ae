// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/StartingEnvironment.h"

#include <QByteArray>
#include <QMap>
#include <QtGlobal>

#include <optional>

// Swaps environment variables for this process and rebuilds the original set from the values saved
// at the first override. A variable changed by other means shows up there with its current value.
extern char **environ;

namespace {

// Each overridden variable with its value at start, none where it was unset.
QMap<QByteArray, std::optional<QByteArray>> &startingValues()
{
    static QMap<QByteArray, std::optional<QByteArray>> values;
    return values;
}

} // namespace

void overrideForThisProcess(const char *name, const QByteArray &value)
{
    // Only the first override records: a second would store the program's own value as the user's.
    if (!startingValues().contains(name))
        startingValues().insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                       : std::nullopt);
    qputenv(name, value);
}

QByteArrayList startingEnvironment()
{
    QByteArrayList entries;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray pair(*entry);
        if (!startingValues().contains(pair.left(pair.indexOf('='))))
            entries.append(pair);
    }
    // A variable that was unset at start is skipped here as well as above, so it stays unset.
    for (auto it = startingValues().cbegin(); it != startingValues().cend(); ++it)
        if (it.value())
            entries.append(it.key() + '=' + *it.value());
    return entries;
}
