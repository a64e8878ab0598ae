// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "alarm/AlarmWatch.h"
#include "platform/Platform.h"
#include "platform/power/WakeAlarm.h"

// Declares a window whose controls and click handlers are public, while the helpers that build it
// and run its watch are private. The reminder window works on it through the global pointer: it
// takes the message from Edit2, and when the alarm is dismissed it disables Timer1 and closes this
// window. The platform services come in through the constructor.
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TimePickerEdit;
class AlarmTimer;

// The main window: the alarm's mode, time, file and message, and the watch
// that fires the alarm at its second.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(const Platform &platform);

    QFrame *Panel1;
    QFrame *Panel2;
    QFrame *Panel3;
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *Label1;
    TimePickerEdit *TimePicker;
    QPushButton *OKbtn;
    QPushButton *Pomocbtn;
    QPushButton *Koniecbtn;
    QFrame *Bevel1;
    QLabel *Pliklbl;
    QLineEdit *Edit1;
    QPushButton *Otworzbtn;
    QLabel *Notkalbl;
    // Read when the reminder opens and again at each pass of its loop, so a changed text shows at
    // the next pass.
    QLineEdit *Edit2;
    AlarmTimer *Timer1;
    // Built the first time it is needed: it would double the start-up time.
    QFileDialog *OpenDialog1 = nullptr;

    void FormCreate();
    void FormClose(QCloseEvent *event);
    void RadioButton1Click();
    void RadioButton2Click();
    void OtworzbtnClick();
    void KoniecbtnClick();
    void PomocbtnClick();
    void OKbtnClick();
    void ArmFileAlarm();
    void ArmMessageAlarm();
    void Timer1Timer();
    void WakeScreen();
    void ExecuteFile(const QString &path);

    static const QString ExeFilterName;
    static const QString ExeFilter;
    static const QString AnyFilter;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildActionPanel();
    void buildPathPanel();
    void buildModePanel();
    void buildOpenDialog();
    void setTabOrder();
    void keepTabStopOnCheckedMode();
    void placeOnDesktop();
    void startWatch();
    void warnIfSilent();
    void warnOfSilentAlarm();
    void warnOfUnguardedSleep();
    void aimAtAlarmSecond(WakeAlarm::Unguarded unguarded = {});

    // A copy of references only: the services behind them must outlive this window.
    Platform FPlatform;
    AlarmWatch FWatch;
};

// The reminder uses this without a null check, so it must point to a living window while the alarm
// rings.
extern TForm1 *Form1;
