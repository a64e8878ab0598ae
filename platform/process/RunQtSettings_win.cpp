// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/RunQtSettings.h"

#include <QSettings>
#include <QString>

// The registry has no folder of the run's own. Qt's file dialog writes what
// it noted only as it is deleted, which the program's is not (the process
// ends past it), but reading what other Qt programs noted makes the keys
// that would hold it: those the run made are removed again, if nothing was
// put in them.
namespace {

const QString Software = QStringLiteral("HKEY_CURRENT_USER\\Software");
// Qt's programs' organization, and in it what belongs to none of them.
const QString Organization = QStringLiteral("QtProject");
const QString Shared = QStringLiteral("QtProject/OrganizationDefaults");

// Looked at from the key above it: a key opened to look into is made.
bool keyExists(const QString &path)
{
    QSettings software(Software, QSettings::NativeFormat);
    const int last = path.lastIndexOf(QLatin1Char('/'));
    if (last >= 0)
        software.beginGroup(path.left(last));
    return software.childGroups().contains(path.mid(last + 1));
}

void removeIfEmpty(const QString &path)
{
    QSettings software(Software, QSettings::NativeFormat);
    software.beginGroup(path);
    const bool empty = software.allKeys().isEmpty();
    software.endGroup();
    if (empty)
        software.remove(path);
}

} // namespace

struct RunQtSettings::Kept
{
    bool organizationWasThere = keyExists(Organization);
    bool sharedWasThere = keyExists(Shared);
};

RunQtSettings::RunQtSettings()
    : FKept(std::make_unique<Kept>())
{
}

RunQtSettings::~RunQtSettings()
{
    if (!FKept->sharedWasThere && keyExists(Shared))
        removeIfEmpty(Shared);
    if (!FKept->organizationWasThere && keyExists(Organization))
        removeIfEmpty(Organization);
}
