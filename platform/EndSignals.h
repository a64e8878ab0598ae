// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, kill) delivered to the GUI
// thread as an ordinary event, where the program can end in order: a signal
// handler may do next to nothing, and a process killed mid-note would leave
// a kernel speaker sounding until the machine is switched off.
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
