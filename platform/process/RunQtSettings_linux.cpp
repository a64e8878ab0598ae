// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/RunQtSettings.h"

#include <QSettings>
#include <QTemporaryDir>

// What Qt writes goes to a folder of the run's own, removed with it.
struct RunQtSettings::Kept
{
    QTemporaryDir folder;
};

RunQtSettings::RunQtSettings()
    : FKept(std::make_unique<Kept>())
{
    if (FKept->folder.isValid())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FKept->folder.path());
}

RunQtSettings::~RunQtSettings() = default;
