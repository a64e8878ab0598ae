// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AppWindows.h"
#include "support/ModalWatcher.h"

#include "alarm/AlarmRhythm.h"
#include "forms/TimePickerEdit.h"

#include "components/DzOdeum.h"
#include "platform/time/AlarmTimer.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The reminder window with a fake clock: rests pass at once, the port
// traffic shows what sounded and when.
class ReminderTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheWindowAsDesigned();
    void ringsUntilTheButtonHasTheFocus_data();
    void ringsUntilTheButtonHasTheFocus();
    void timeoutsDuringTheAlarmNeverOpenASecondReminder();
    void reactivationRunsNoSecondLoop();
    void emptiedMessageStillSounds();
    void closeBoxDoesNotStopTheAlarm();
    void saysWhileNothingPlaysTheMelody();
    void anyMessageIsShownWhole_data();
    void anyMessageIsShownWhole();
};

namespace {

// Counts the melody's passes by the speaker being switched on at 932 Hz.
int passes(const RecordingSpeaker &speaker)
{
    int count = 0;
    for (const RecordingSpeaker::Access &access : speaker.log)
        if (access.kind == 'o' && access.port == 0x42 && access.value == ((1193181 / 932) & 0xFF))
            ++count;
    return count;
}

// Arms message mode for 10:00:01 and times out in that second.
void fireMessageAlarm(AppWindows &app, const QString &message)
{
    TForm1 *form = app.form1.get();
    app.fakes.clock.now.setTime(QTime(10, 0, 0));
    form->RadioButton2->click();
    form->Edit2->setText(message);
    form->TimePicker->setTime(QTime(10, 0, 1));
    form->OKbtn->click();
    app.fakes.clock.now.setTime(QTime(10, 0, 1, 5));
    app.fakes.alarmTimer.fire();
}

} // namespace

void ReminderTest::showsTheWindowAsDesigned()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm2 *form = app.form2.get();
    QCOMPARE(form->windowTitle(), QStringLiteral("Przypominam"));
    QCOMPARE(form->size(), QSize(476, 116));
    QVERIFY(form->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form->Zamknijbtn->text(), QStringLiteral("&Wyłącz alarm"));
    // The bell's bright colours begin 8 pixels from the button's left edge
    // (the maroon behind the button's rounded edge is dark).
    const QImage button = form->Zamknijbtn->grab().toImage();
    int glyphLeft = -1;
    for (int x = 0; x < button.width() && glyphLeft < 0; ++x)
        for (int y = 0; y < button.height() && glyphLeft < 0; ++y)
            if (button.pixelColor(x, y).hsvSaturation() > 128 && button.pixelColor(x, y).value() > 160)
                glyphLeft = x;
    QCOMPARE(glyphLeft, 8);
    QCOMPARE(form->Panel1->height(), 41);
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("Memo1"));
    QCOMPARE(form->DzBeeper1->objectName(), QStringLiteral("DzBeeper1"));
    QCOMPARE(form->DzBeeper1->DefaultSound(), TDzBeeper::psOK);
    QCOMPARE(form->DzBeeper1->BeatDuration(), TDzBeeper::bd_1000);
}

void ReminderTest::ringsUntilTheButtonHasTheFocus_data()
{
    QTest::addColumn<QString>("dismissal");
    QTest::newRow("click") << "click";
    // What Alt+W does: a click that leaves the focus where it was.
    QTest::newRow("click without the focus, as by Alt+W") << "accelerator";
    QTest::newRow("keyboard") << "tab";
}

void ReminderTest::ringsUntilTheButtonHasTheFocus()
{
    QFETCH(QString, dismissal);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    app.fakes.speaker.playsAhead = true;
    QString shownText;
    bool keptAwakeWhileRinging = false;
    int waitsInThirdPass = 0;
    app.fakes.clock.duringWait = [&] {
        if (!Form2->isVisible() || passes(app.fakes.speaker) < 3 || waitsInThirdPass++ != 3)
            return;
        shownText = Form2->Memo1->toPlainText();
        keptAwakeWhileRinging = app.fakes.screen.keptAwake;
        if (dismissal == QLatin1String("click")) {
            QTest::mouseClick(Form2->Zamknijbtn, Qt::LeftButton);
        } else if (dismissal == QLatin1String("accelerator")) {
            Form2->Memo1->setFocus();
            Form2->Zamknijbtn->click();
        } else {
            Form2->Memo1->setFocus();
            QTest::keyClick(Form2->Memo1, Qt::Key_Tab);
        }
    };
    fireMessageAlarm(app, QStringLiteral("Spotkanie o 15:00"));
    QCOMPARE(shownText, QStringLiteral("Spotkanie o 15:00"));
    QCOMPARE(passes(app.fakes.speaker), 3);
    // Each pass was told to the speaker ahead, the first as it began, each
    // next one before the rest before it; the fourth, told before the last
    // rest, was taken back by the dismissal.
    QCOMPARE(app.fakes.speaker.melodiesToldAhead, 4);
    QVERIFY(!app.fakes.speaker.toldAheadToCome);
    // Awake from the alarm's second to its end, and no longer.
    QVERIFY(keptAwakeWhileRinging);
    QVERIFY(!app.fakes.screen.keptAwake);
    QCOMPARE(app.fakes.screen.awakeHolds, 1);
    QVERIFY(!app.form1->Timer1->isEnabled());
    QVERIFY(!app.form1->isVisible());
    // Each pass: the melody's notes and the rest, dismissal at the end of the third.
    quint32 melody = 0;
    for (const TDzBeeper::Note &note : TDzBeeper::PresetNotes(TDzBeeper::psOK))
        melody += quint32(note.duration);
    QCOMPARE(app.fakes.clock.ticks, 3 * (melody + quint32(AlarmRestMs)));
}

void ReminderTest::timeoutsDuringTheAlarmNeverOpenASecondReminder()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    int timeouts = 0;
    app.fakes.clock.duringWait = [&] {
        if (!Form2->isVisible())
            return;
        // The main window's timer stays enabled while the alarm rings, and
        // times out inside its rests where the clock is set meanwhile.
        Form1->Timer1Timer();
        if (++timeouts == 6)
            Form2->Zamknijbtn->setFocus();
    };
    fireMessageAlarm(app, QStringLiteral("Leki"));
    QCOMPARE(timeouts, 8); // the second pass runs to the end of its rest
    QCOMPARE(app.fakes.screen.wakes, 1);
    QCOMPARE(passes(app.fakes.speaker), 2);
}

void ReminderTest::reactivationRunsNoSecondLoop()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    int depth = 0;
    int deepest = 0;
    int activations = 0;
    app.fakes.clock.duringWait = [&] {
        if (!Form2->isVisible())
            return;
        ++depth;
        deepest = qMax(deepest, depth);
        // Focus-follows-mouse over a long unattended alarm: the window is
        // activated again in almost every wait.
        for (int i = 0; i < 5; ++i, ++activations)
            Form2->FormActivate();
        if (activations >= 5000)
            Form2->Zamknijbtn->setFocus();
        --depth;
    };
    fireMessageAlarm(app, QStringLiteral("Pranie"));
    QCOMPARE(deepest, 1);
    QVERIFY(activations >= 5000);
    QVERIFY(!app.form1->isVisible());
}

void ReminderTest::emptiedMessageStillSounds()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    app.fakes.clock.now.setTime(QTime(10, 0, 0));
    form->RadioButton2->click();
    form->TimePicker->setTime(QTime(10, 0, 1));
    form->OKbtn->click();
    form->Edit2->clear();
    QString shownText = QStringLiteral("unchanged");
    app.fakes.clock.duringWait = [&] {
        if (Form2->isVisible() && passes(app.fakes.speaker) == 1) {
            shownText = Form2->Memo1->toPlainText();
            Form2->Zamknijbtn->setFocus();
        }
    };
    app.fakes.clock.now.setTime(QTime(10, 0, 1, 5));
    form->Timer1Timer();
    QCOMPARE(shownText, QString());
    QCOMPARE(passes(app.fakes.speaker), 1);
}

void ReminderTest::closeBoxDoesNotStopTheAlarm()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    app.fakes.clock.duringWait = [&] {
        if (!Form2->isVisible())
            return;
        if (passes(app.fakes.speaker) == 1) {
            Form2->close();
            QTest::keyClick(Form2, Qt::Key_Escape);
        } else if (passes(app.fakes.speaker) == 2) {
            Form2->Zamknijbtn->setFocus();
        }
    };
    fireMessageAlarm(app, QStringLiteral("Nie zamykaj mnie"));
    QCOMPARE(passes(app.fakes.speaker), 2);
}

// Nothing to sound on at arming, then a sound server comes up while the
// reminder rings: the reminder says the melody does not play until it does.
void ReminderTest::saysWhileNothingPlaysTheMelody()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    app.fakes.speaker.silent = true;
    QMap<int, bool> noticeInPass;
    app.fakes.clock.duringWait = [&] {
        if (!Form2->isVisible())
            return;
        const int pass = passes(app.fakes.speaker);
        noticeInPass[pass] = Form2->Ciszalbl->isVisible();
        if (pass == 2)
            app.fakes.speaker.silent = false;
        else if (pass == 3)
            Form2->Zamknijbtn->setFocus();
    };
    ModalWatcher watcher;
    fireMessageAlarm(app, QStringLiteral("Cisza"));
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(noticeInPass, (QMap<int, bool>{{1, true}, {2, true}, {3, false}}));
    QVERIFY(Form2->Ciszalbl->text().contains(QStringLiteral("nie gra")));
}

void ReminderTest::anyMessageIsShownWhole_data()
{
    QTest::addColumn<QString>("message");
    QString longMessage;
    for (int i = 0; longMessage.size() < 100000; ++i)
        longMessage += QStringLiteral("Zadanie %1: zapłacić rachunek za gaz. ").arg(i);
    QTest::newRow("100 000 characters") << longMessage.left(100000);
    QTest::newRow("Polish letters") << QStringLiteral("Zażółć gęślą jaźń — ŻÓŁW, ĘĄŚŁŹĆŃ");
    QTest::newRow("right to left") << QStringLiteral("תזכורת: פגישה בשעה 15:00 مرحبا");
    QTest::newRow("emoji") << QStringLiteral("Urodziny mamy 🎂🎉 — kup kwiaty 💐");
    QTest::newRow("control characters") << QStringLiteral("a\tb\u0001c\u001Bd\u007Fe");
}

void ReminderTest::anyMessageIsShownWhole()
{
    QFETCH(QString, message);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    QString shown;
    app.fakes.clock.duringWait = [&] {
        if (Form2->isVisible() && shown.isNull()) {
            shown = Form2->Memo1->toPlainText();
            Form2->Zamknijbtn->setFocus();
        }
    };
    fireMessageAlarm(app, message);
    QCOMPARE(shown.size(), message.size());
    QCOMPARE(shown, message);
    QCOMPARE(Form2->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

QTEST_MAIN(ReminderTest)
#include "tst_reminder.moc"
