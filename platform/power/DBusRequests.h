// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>

#include <functional>

class QObject;
class QString;

// Requests to system services are sent without waiting: the windows stay
// alive, and a service that is slow or absent costs nothing. The answer, or
// the error, comes to answered on the GUI thread, unless context is gone.
void whenAnswered(QObject *context, const QDBusPendingCall &call,
                  std::function<void(const QDBusMessage &)> answered);

// logind's block on what ("sleep", "sleep:idle"), which desktops show with
// why to the one who would suspend, held while the descriptor given to
// granted is open. refused is told where logind says no (a user without
// the right); nothing comes where no system bus or logind answers.
void requestSleepBlock(QObject *context, const QString &what, const QString &why,
                       std::function<void(const QDBusUnixFileDescriptor &)> granted,
                       std::function<void()> refused = {});
