// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "platform/Platform.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDzBeeper;

// The reminder window: the message in large letters and the alarm melody,
// again and again, until the user turns the alarm off.
class TForm2 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm2(const Platform &platform);

    QFrame *Panel1;
    QPushButton *Zamknijbtn;
    TDzBeeper *DzBeeper1;
    QPlainTextEdit *Memo1;
    // Shown while nothing plays the melody, so that a silent alarm is
    // not taken for a heard one.
    QLabel *Ciszalbl;

    int ShowModal();
    void FormActivate();
    void ZamknijbtnClick();
    // The program is ending without the user (a signal): the melody stops
    // mid-note and the alarm loop ends without waiting out its rest.
    void SilenceAlarm();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // One pass: the melody, a rest, then whether the user has turned it off.
    bool AlarmCycle();
    void showMessage(const QString &message);
    void showWhetherHeard();

    bool FRinging = false;
    bool FAlarmOff = false;
};

extern TForm2 *Form2;
