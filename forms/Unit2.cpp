// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit2.h"

#include "alarm/AlarmRhythm.h"
#include "forms/FormLook.h"
#include "forms/Unit1.h"
#include "components/DzOdeum.h"
#include "platform/time/AlarmTimer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QTimer>
#include <QVBoxLayout>

TForm2 *Form2 = nullptr;

namespace {

// Window managers give a new window the focus, or not, within a few hundred
// milliseconds of mapping it.
constexpr int FocusVerdictMs = 500;

} // namespace

TForm2::TForm2(const Platform &platform)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                           | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Przypominam"));
    resize(476, 116);
    setSizeGripEnabled(false);
    FormLook::setBackground(this, FormLook::Maroon);
    setFont(FormLook::designFont(QStringLiteral("Arial"), 13, true));

    // Screen readers announce an alert, with its description, as soon as it
    // appears; a dialog they would only name.
    FormLook::setAccessibleRole(this, QAccessible::AlertMessage);

    Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), this);
    Memo1->setAccessibleName(QStringLiteral("Treść przypomnienia"));
    Memo1->setFont(FormLook::designFont(QStringLiteral("Arial"), 16, true));
    Memo1->setTabChangesFocus(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    FormLook::setFieldColours(Memo1, FormLook::Maroon, FormLook::Yellow);
    QTextOption centred = Memo1->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->document()->setDefaultTextOption(centred);

    Ciszalbl = new QLabel(QStringLiteral("Melodia alarmu nie gra: nic na tym komputerze jej nie odtworzy"), this);
    Ciszalbl->setFont(FormLook::designFont(QStringLiteral("Arial"), 11, true));
    Ciszalbl->setAlignment(Qt::AlignCenter);
    Ciszalbl->setWordWrap(true);
    FormLook::setTextColour(Ciszalbl, FormLook::Yellow);
    Ciszalbl->hide();

    Panel1 = FormLook::makePanel(this, FormLook::Maroon);
    Panel1->setFixedHeight(41);
    Zamknijbtn = FormLook::makeGlyphButton(Panel1, QStringLiteral("&Wyłącz alarm"),
                                           FormLook::glyphPath("bell"), QRect(168, 6, 153, 28),
                                           8, 8);
    Zamknijbtn->setAutoDefault(false);
    connect(Zamknijbtn, &QPushButton::clicked, this, &TForm2::ZamknijbtnClick);
    // The focus on the button ends the alarm at the end of the rest: the
    // next pass, told to the speaker ahead, is taken back at once.
    Zamknijbtn->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Ciszalbl);
    layout->addWidget(Panel1);
    QWidget::setTabOrder(Zamknijbtn, Memo1);

    DzBeeper1 = new TDzBeeper(this, platform.clock, platform.speaker);
    DzBeeper1->setObjectName(QStringLiteral("DzBeeper1"));
}

int TForm2::ShowModal()
{
    // In place as the window appears, for a screen reader to announce.
    showMessage(Form1->Edit2->text());
    Memo1->setFocus();
    return exec();
}

void TForm2::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Run once the activation is through: Qt gives the window's focus to its
    // control, and tells screen readers so, only after this event returns,
    // and the alarm loop would hold that back for as long as it rings.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &TForm2::FormActivate, Qt::QueuedConnection);
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormLook::keepInsideItsScreen(this);
    // A window manager that prevents focus stealing may leave the reminder,
    // which comes up long after the last click, without the focus: on top
    // still, it then asks for attention, and the taskbar shows it.
    QTimer::singleShot(FocusVerdictMs, this, [this] {
        if (isVisible() && !isActiveWindow())
            QApplication::alert(this);
    });
}

void TForm2::FormActivate()
{
    // Switching away and back during a rest activates the window again. A
    // loop started there would run inside this one's rest, and one more at
    // each switch, until the stack overflows: the running loop goes on alone.
    if (FRinging)
        return;
    FRinging = true;
    do
        showMessage(Form1->Edit2->text());
    while (!AlarmCycle());
    FRinging = false;
}

void TForm2::showMessage(const QString &message)
{
    // Laying out a long message again at every pass would cost more than the
    // alarm itself; an unchanged one stays as it is.
    if (Memo1->toPlainText() == message)
        return;
    Memo1->setPlainText(message);
    setAccessibleDescription(message);
}

bool TForm2::AlarmCycle()
{
    showWhetherHeard();
    DzBeeper1->Play();
    // The next pass is told to the speaker now, so that it sounds on time
    // however late a busy machine lets this program out of the rest; the
    // dismissal takes it back.
    if (!FAlarmOff && focusWidget() != Zamknijbtn)
        DzBeeper1->ForeseePlay(AlarmRestMs);
    DzBeeper1->Rest(AlarmRestMs);
    // The window's own focus, so that switching to another program in the
    // last moment of a rest cannot keep a dismissed alarm ringing.
    if (focusWidget() == Zamknijbtn && !FAlarmOff)
        ZamknijbtnClick();
    return FAlarmOff;
}

// Asked at each pass: a sound server that comes up while the alarm rings is
// heard from its first answer, and one that goes away leaves the alarm silent.
void TForm2::showWhetherHeard()
{
    Ciszalbl->setVisible(!DzBeeper1->CanSound());
}

void TForm2::ZamknijbtnClick()
{
    // A click by the accelerator (Alt+W) leaves the focus where it was; the
    // loop ends at this rest all the same.
    FAlarmOff = true;
    DzBeeper1->ForgetForeseen();
    Form1->Timer1->setEnabled(false);
    Form1->close();
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Zamknijbtn && event->type() == QEvent::FocusIn)
        DzBeeper1->ForgetForeseen();
    return QDialog::eventFilter(watched, event);
}

void TForm2::SilenceAlarm()
{
    FAlarmOff = true;
    DzBeeper1->Silence();
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // Only the dismiss button turns the alarm off.
    event->ignore();
}

void TForm2::reject()
{
    // Escape would close a dialog; here, too, only the button ends the alarm.
}
