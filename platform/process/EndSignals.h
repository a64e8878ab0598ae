// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT (a logout, kill, Ctrl+C) delivered to the GUI thread as
// an ordinary event, where the program can end in order: a signal handler
// may do next to nothing, and a process killed mid-note would leave a kernel
// speaker sounding until the machine is switched off. SIGHUP, the closing of
// the terminal the program was started from, leaves the alarm as it is.
class EndSignals final : public QObject
{
    Q_OBJECT

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *FNotifier = nullptr;
};
