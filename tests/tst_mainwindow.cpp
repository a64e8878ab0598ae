// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AppWindows.h"
#include "support/ModalWatcher.h"

#include "forms/TimePickerEdit.h"
#include "platform/time/AlarmTimer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

// Drives the main window with real clicks and keys, while the clock, alarm timer, shell, speaker,
// screen and wake alarm are the fakes in app.fakes. A test sets the fake clock, arms with OK,
// fires the timer by hand and reads what the fakes recorded, so no alarm is waited for in real
// time. Each run builds its own AppWindows. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startsInFileModeAtTheRightEdge();
    void switchingModesSwapsTheFields();
    void maximizingIsUndone();
    void tabWalksTheControlsInDesignedOrder_data();
    void tabWalksTheControlsInDesignedOrder();
    void typedDigitsFillTheClickedSection_data();
    void typedDigitsFillTheClickedSection();
    void arrowKeysStepAndChangeSections();
    void arrowKeysWrapWithinTheSection_data();
    void arrowKeysWrapWithinTheSection();
    void refusedArmingShowsTheBoxAndFocusesTheField_data();
    void refusedArmingShowsTheBoxAndFocusesTheField();
    void armingMinimizesAndStartsTheTimer_data();
    void armingMinimizesAndStartsTheTimer();
    void aSoundSearchWithoutAnAnswerWarnsAfterALimit();
    void timeoutsLookAtTheClockAsItStands_data();
    void timeoutsLookAtTheClockAsItStands();
    void changedTimeDoesNotFireForSecondsAlreadyPassed();
    void timeoutFiresInFileModeOnlyOnce();
    void missingFileIsReportedOnceThenTheProgramEnds();
    void failedOpenIsReported();
    void timeoutWithTheAlarmSecondInThePastWaits();
    void switchedToMessageModeAfterArmingShowsTheReminder();
    void openDialogOffersExecutablesFirstAndKeepsTextOnCancel();
    void openDialogPutsTheChosenPathInTheField();
};

void MainWindowTest::startsInFileModeAtTheRightEdge()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    QCOMPARE(form->windowTitle(), QStringLiteral("Godzinarz wer. 1.1"));
    QCOMPARE(form->size(), QSize(343, 193));
    QVERIFY(form->RadioButton1->isChecked());
    QVERIFY(!form->RadioButton2->isChecked());
    QVERIFY(form->Edit1->isVisible() && form->Pliklbl->isVisible() && form->Otworzbtn->isVisible());
    QVERIFY(!form->Edit2->isVisible() && !form->Notkalbl->isVisible());
    QCOMPARE(form->Edit1->text(), QStringLiteral("Anonim"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("O 14.00 pobierz z kasy 13 -tkę"));
    QCOMPARE(form->GroupBox1->title(), QStringLiteral(" Rodzaj i czas alarmu "));
    QVERIFY(!form->Timer1->isEnabled());
    QCOMPARE(form->TimePicker->time(), QTime(12, 0, 0));
    // QWidget::focusWidget() gives the child that has the focus within this window, so this holds
    // the first control a user types into.
    QCOMPARE(form->focusWidget(), form->TimePicker);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // right() is the last column inside the frame, hence the + 1. The width is that of the virtual
    // desktop, which spans all screens.
    QCOMPARE(form->frameGeometry().right() + 1, desktop.width());
    // Whole-number division: a desktop 1080 high puts the top at 540, and one 1081 high does as
    // well.
    QCOMPARE(form->frameGeometry().top(), desktop.height() / 2);
    // The panels keep their designed sizes inside the designed client area.
    QCOMPARE(form->Panel1->geometry(), QRect(240, 0, 103, 109));
    // The three panels tile the window: 240 + 103 = 343 across the top, and 109 + 84 = 193 down.
    // Changing one size means changing its neighbour and the window size too.
    QCOMPARE(form->Panel2->geometry(), QRect(0, 109, 343, 84));
    QCOMPARE(form->Panel3->geometry(), QRect(0, 0, 240, 109));
}

void MainWindowTest::switchingModesSwapsTheFields()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    // Set while the field is still hidden, so the last check shows that going to the message mode
    // and back leaves the text alone.
    form->Edit2->setText(QStringLiteral("Zadzwoń do mamy"));
    QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
    QVERIFY(form->RadioButton2->isChecked() && !form->RadioButton1->isChecked());
    QVERIFY(!form->Edit1->isVisible() && !form->Pliklbl->isVisible() && !form->Otworzbtn->isVisible());
    QVERIFY(form->Edit2->isVisible() && form->Notkalbl->isVisible());

    QTest::mouseClick(form->RadioButton1, Qt::LeftButton);
    QVERIFY(form->RadioButton1->isChecked() && !form->RadioButton2->isChecked());
    QVERIFY(form->Edit1->isVisible() && form->Pliklbl->isVisible() && form->Otworzbtn->isVisible());
    QVERIFY(!form->Edit2->isVisible() && !form->Notkalbl->isVisible());
    QCOMPARE(form->Edit2->text(), QStringLiteral("Zadzwoń do mamy"));
}

void MainWindowTest::maximizingIsUndone()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    form->showMaximized();
    // The window may undo the maximizing only when later events are handled, so this keeps running
    // the event loop until it has.
    QTRY_VERIFY(!form->isMaximized());
    // Leaving the maximized state is not enough: the designed size has to come back as well.
    QCOMPARE(form->size(), QSize(343, 193));
}

void MainWindowTest::tabWalksTheControlsInDesignedOrder_data()
{
    QTest::addColumn<bool>("messageMode");
    QTest::addColumn<bool>("arrowBack");
    QTest::addColumn<QStringList>("order");
    // The stops in the order Tab reaches them from the time field, which closes the ring and so
    // stands last. The radio pair is one stop, on its checked button, and hidden fields are none:
    // seven stops in file mode, six in message mode.
    const QStringList fileOrder{"OKbtn", "Pomocbtn", "Koniecbtn", "Edit1", "Otworzbtn",
                                "RadioButton1", "TimePicker"};
    QTest::newRow("file") << false << false << fileOrder;
    QTest::newRow("message") << true << false
                             << QStringList{"OKbtn", "Pomocbtn", "Koniecbtn", "Edit2",
                                            "RadioButton2", "TimePicker"};
    // Up on the message mode's button checks the file mode, and Tab comes
    // into the pair there again.
    QTest::newRow("message, then Up") << true << true << fileOrder;
}

namespace {

// Turns a focused widget into its member name, so that a failed comparison of two orders reads as
// names and not as pointers. A widget outside the table gives its class name, and no focus at all
// gives "nothing".
QString controlName(const TForm1 *form, const QWidget *control)
{
    const QList<QPair<const QWidget *, QString>> names{
        {form->OKbtn, "OKbtn"},   {form->Pomocbtn, "Pomocbtn"},         {form->Koniecbtn, "Koniecbtn"},
        {form->Edit1, "Edit1"},   {form->Otworzbtn, "Otworzbtn"},       {form->Edit2, "Edit2"},
        {form->RadioButton1, "RadioButton1"}, {form->RadioButton2, "RadioButton2"},
        {form->TimePicker, "TimePicker"}};
    for (const auto &[widget, name] : names)
        if (widget == control)
            return name;
    return control ? control->metaObject()->className() : QStringLiteral("nothing");
}

} // namespace

// Shift+Tab walks the ring back from the time field, and one Tab leaves it.
void MainWindowTest::tabWalksTheControlsInDesignedOrder()
{
    QFETCH(bool, messageMode);
    QFETCH(bool, arrowBack);
    QFETCH(QStringList, order);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    if (messageMode)
        QTest::mouseClick(form->RadioButton2, Qt::LeftButton);
    // The click above left the focus on RadioButton2. Up moves on to RadioButton1 and checks it,
    // so this row expects the file mode's order although it began in message mode.
    if (arrowBack)
        QTest::keyClick(form->RadioButton2, Qt::Key_Up);
    form->TimePicker->setFocus();
    QStringList backward;
    for (int i = 0; i < order.size(); ++i) {
        // The focus widget is asked for again at each step, since every key moves it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        // Prepending turns the backward walk round, so it can be compared with the forward order.
        backward.prepend(controlName(form, QApplication::focusWidget()));
    }
    // Going back, the time field is reached last and so ends up at the front: the expected list is
    // the order with its last name moved to the start, as in "TimePicker", "OKbtn", ...,
    // "RadioButton1".
    QCOMPARE(backward, QStringList(order.mid(order.size() - 1) + order.mid(0, order.size() - 1)));
    QStringList forward;
    // The backward walk went once round the ring and ended on the time field, so the forward walk
    // starts there and meets OKbtn first.
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << controlName(form, QApplication::focusWidget());
    }
    QCOMPARE(forward, order);
}

void MainWindowTest::typedDigitsFillTheClickedSection_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QTime>("typed");
    // "12:21:24": carets 0-2 touch the hours, 3-5 the minutes, 6-8 the seconds.
    QTest::newRow("before the hours") << 0 << QTime(10, 10, 10);
    // From the hours on, the six digits fill all three sections, two digits each.
    QTest::newRow("inside the hours") << 1 << QTime(10, 10, 10);
    QTest::newRow("after the hours") << 2 << QTime(10, 10, 10);
    // Caret 3 is already past the colon, so the hours stay 12. The first four digits fill the
    // minutes and seconds, and the last two have no section left.
    QTest::newRow("after the colon") << 3 << QTime(12, 10, 10);
    QTest::newRow("inside the minutes") << 4 << QTime(12, 10, 10);
    // Only the seconds take digits. The four that follow must not run back into the hours or
    // minutes.
    QTest::newRow("inside the seconds") << 7 << QTime(12, 21, 10);
    QTest::newRow("at the end") << 8 << QTime(12, 21, 10);
}

// A single click anywhere in a section, then digits: they fill that section
// and the ones after it, as far as they reach.
void MainWindowTest::typedDigitsFillTheClickedSection()
{
    QFETCH(int, caret);
    QFETCH(QTime, typed);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    // The focus starts elsewhere, so it is the click that has to bring it to the time field.
    form->Edit1->setFocus();
    // No section is 10 here, so each one the digits overwrite can be told from one left alone.
    form->TimePicker->setTime(QTime(12, 21, 24));
    // The line edit inside the time field: only it can tell which caret position a point belongs
    // to.
    auto *text = form->TimePicker->findChild<QLineEdit *>();
    // The middle of the points a click at would put the caret there.
    QList<int> xs;
    // Tries every pixel column at mid height and keeps those that map to the wanted caret. This
    // way the test depends on no font or style.
    for (int x = 0; x < text->width(); ++x)
        if (text->cursorPositionAt(QPoint(x, text->height() / 2)) == caret)
            xs << x;
    // With no such column the index below would reach into an empty list.
    QVERIFY(!xs.isEmpty());
    const QPoint at(xs[xs.size() / 2], text->height() / 2);
    QTest::mouseClick(text, Qt::LeftButton, {}, at);
    // The focus belongs to the time field itself and not to its inner line edit, though that was
    // what was clicked.
    QCOMPARE(QApplication::focusWidget(), form->TimePicker);
    QTest::keyClicks(form->TimePicker, QStringLiteral("101010"));
    QCOMPARE(form->TimePicker->time(), typed);
}

void MainWindowTest::arrowKeysStepAndChangeSections()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    form->TimePicker->setTime(QTime(12, 21, 24));
    form->TimePicker->setFocus();
    form->TimePicker->setSelectedSection(QDateTimeEdit::HourSection);
    // From 12:21:24 on the hours: Up gives 13, Right goes to the minutes, two Downs give 19, Right
    // goes to the seconds, the next Right has nowhere to go, and Up gives 25. Two Lefts lead back
    // to the hours and the third stays there.
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right,
                        Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left})
        QTest::keyClick(form->TimePicker, key);
    QCOMPARE(form->TimePicker->time(), QTime(13, 19, 25));
    QCOMPARE(form->TimePicker->currentSection(), QDateTimeEdit::HourSection);
    // The extra Right and Left at the ends must not hand the focus to a neighbouring control.
    QCOMPARE(QApplication::focusWidget(), form->TimePicker);
}

void MainWindowTest::arrowKeysWrapWithinTheSection_data()
{
    QTest::addColumn<QTime>("before");
    QTest::addColumn<QDateTimeEdit::Section>("section");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QTime>("after");
    // The step wraps without carrying: 10:30:59 goes to 10:30:00, not to 10:31:00.
    QTest::newRow("seconds past 59") << QTime(10, 30, 59) << QDateTimeEdit::SecondSection << Qt::Key_Up << QTime(10, 30, 0);
    QTest::newRow("seconds below 00") << QTime(10, 30, 0) << QDateTimeEdit::SecondSection << Qt::Key_Down << QTime(10, 30, 59);
    QTest::newRow("minutes past 59") << QTime(10, 59, 5) << QDateTimeEdit::MinuteSection << Qt::Key_Up << QTime(10, 0, 5);
    // The wrap at midnight also leaves the minutes and seconds as they are.
    QTest::newRow("hours past 23") << QTime(23, 15, 5) << QDateTimeEdit::HourSection << Qt::Key_Up << QTime(0, 15, 5);
    QTest::newRow("hours below 00") << QTime(0, 15, 5) << QDateTimeEdit::HourSection << Qt::Key_Down << QTime(23, 15, 5);
}

void MainWindowTest::arrowKeysWrapWithinTheSection()
{
    QFETCH(QTime, before);
    QFETCH(QDateTimeEdit::Section, section);
    QFETCH(Qt::Key, key);
    QFETCH(QTime, after);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    form->TimePicker->setTime(before);
    form->TimePicker->setFocus();
    form->TimePicker->setSelectedSection(section);
    QTest::keyClick(form->TimePicker, key);
    QCOMPARE(form->TimePicker->time(), after);
}

void MainWindowTest::refusedArmingShowsTheBoxAndFocusesTheField_data()
{
    QTest::addColumn<bool>("messageMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // The caption ends in the raised dot U+02D9, not in a full stop. Captions are compared
    // exactly, so the two cannot be exchanged.
    const QString missing = QStringLiteral("Komunikat\u02D9");
    // An empty field has a text and caption of its own. The space after the last quotation mark is
    // part of the text.
    QTest::newRow("no file") << false << ""
                             << "Proszę wybierz plik lub dokonaj zmiany opcji na \"Pokaz komunikatu\" "
                             << "Nie wybrano żadnego pliku wykonywalnego";
    // "Anonim" is what the field holds at the start, so this is also what pressing OK without
    // choosing a file gives.
    QTest::newRow("file not there") << false << "Anonim" << "Nie widzę pliku \"Anonim\" " << missing;
    // Blanks are not trimmed away: three spaces count as the name of a file that is not there, not
    // as an empty field.
    QTest::newRow("blank file name") << false << "   " << "Nie widzę pliku \"   \" " << missing;
    // The path exists, but a folder does not pass for a file.
    QTest::newRow("folder") << false << "/tmp" << "Nie widzę pliku \"/tmp\" " << missing;
    QTest::newRow("no message") << true << "" << "Proszę wpisz....\u02D9" << "Brak tekstu komunikatu";
}

void MainWindowTest::refusedArmingShowsTheBoxAndFocusesTheField()
{
    QFETCH(bool, messageMode);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    if (messageMode)
        form->RadioButton2->click();
    QLineEdit *field = messageMode ? form->Edit2 : form->Edit1;
    field->setText(typed);
    // Set up before the click, because the box is modal and opens while the click is still being
    // handled.
    ModalWatcher watcher;
    QTest::mouseClick(form->OKbtn, Qt::LeftButton);
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].caption, caption);
    QCOMPARE(watcher.boxes[0].text, text);
    // The main window is still on the screen here, so it can own the box. The warnings told after
    // a successful arming have no owner.
    QCOMPARE(watcher.boxes[0].owner, form);
    // Wide enough for the caption in the desktop's font, bold as title bars
    // have it, beside the title bar's icon and close button.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    QVERIFY2(watcher.boxes[0].width >= QFontMetrics(titleFont).horizontalAdvance(caption) + 60,
             qPrintable(QString::number(watcher.boxes[0].width)));
    // The focus goes to the field that was refused, ready to be corrected.
    QCOMPARE(form->focusWidget(), field);
    QVERIFY(!form->Timer1->isEnabled());
    QVERIFY(!form->isMinimized());
}

void MainWindowTest::armingMinimizesAndStartsTheTimer_data()
{
    QTest::addColumn<bool>("messageMode");
    QTest::addColumn<QString>("text");
    // Nothing on the machine would sound.
    QTest::addColumn<bool>("silent");
    // Nothing would wake the computer or keep it awake until the alarm.
    QTest::addColumn<bool>("unguarded");
    // The captions of the warnings told just after arming.
    QTest::addColumn<QStringList>("warnings");
    // Any file that is there: the test program itself.
    const QString file = QCoreApplication::applicationFilePath();
    const QString silence = QStringLiteral("Alarm bez dźwięku");
    const QString sleep = QStringLiteral("Komputer może zasnąć");
    QTest::newRow("file") << false << file << false << false << QStringList();
    // Opening a file makes no sound of the program's own, so a silent machine is no reason for a
    // warning here.
    QTest::newRow("file, nothing to sound on") << false << file << true << false << QStringList();
    QTest::newRow("file, nothing keeps the computer awake") << false << file << false << true << QStringList{sleep};
    QTest::newRow("message") << true << "Spotkanie" << false << false << QStringList();
    QTest::newRow("message, nothing to sound on") << true << "Spotkanie" << true << false << QStringList{silence};
    // The order counts, as captions are compared one by one: first the computer falling asleep,
    // then the missing sound.
    QTest::newRow("message, neither sound nor an awake computer")
        << true << "Spotkanie" << true << true << QStringList{sleep, silence};
}

void MainWindowTest::armingMinimizesAndStartsTheTimer()
{
    QFETCH(bool, messageMode);
    QFETCH(QString, text);
    QFETCH(bool, silent);
    QFETCH(bool, unguarded);
    QFETCH(QStringList, warnings);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    if (messageMode)
        form->RadioButton2->click();
    (messageMode ? form->Edit2 : form->Edit1)->setText(text);
    form->TimePicker->setTime(QTime(18, 30, 0));
    // Both fakes are set before OK, since it is the arming that leads to the warnings.
    app.fakes.speaker.silent = silent;
    app.fakes.wakeAlarm.unguarded = unguarded;
    // The time has already been changed above, yet no wake-up may be asked for until the alarm is
    // armed.
    QVERIFY(app.fakes.wakeAlarm.asked.isEmpty());
    ModalWatcher watcher;
    form->OKbtn->click();
    // What will not be is told just after arming, and the alarm armed all
    // the same; a file needs no sound.
    QCoreApplication::processEvents();
    QTRY_COMPARE(watcher.boxes.size(), warnings.size());
    for (qsizetype i = 0; i < warnings.size(); ++i) {
        // A warning and not an error: unlike the refusals, it leaves the alarm set.
        QCOMPARE(watcher.boxes[i].icon, QMessageBox::Warning);
        QCOMPARE(watcher.boxes[i].caption, warnings[i]);
        QVERIFY(watcher.boxes[i].text.contains(QStringLiteral("Alarm jest ustawiony")));
        // Owned by the minimized main window, it would be hidden with it.
        QCOMPARE(watcher.boxes[i].owner, nullptr);
    }
    QVERIFY(form->isMinimized());
    QVERIFY(form->Timer1->isEnabled());
    // The timer sleeps to the alarm's second and the computer is asked to
    // wake for it; both move when the time changes in the window, OK or not,
    // which tells nothing again.
    const QDate today = app.fakes.clock.now.date();
    // The timer aims PhaseMs after the alarm's second has begun, so that the clock already shows
    // that second when it times out.
    QCOMPARE(app.fakes.alarmTimer.moment, QDateTime(today, QTime(18, 30, 0, AlarmTimer::PhaseMs)));
    form->TimePicker->setTime(QTime(7, 15, 0));
    // 7:15 has already passed on the fake clock, so the alarm moves to tomorrow.
    QCOMPARE(app.fakes.alarmTimer.moment, QDateTime(today.addDays(1), QTime(7, 15, 0, AlarmTimer::PhaseMs)));
    // One request for the arming and one for the change. The wake-up is asked for at the whole
    // second, without the timer's PhaseMs.
    QCOMPARE(app.fakes.wakeAlarm.asked, (QList<QDateTime>{QDateTime(today, QTime(18, 30, 0)),
                                                          QDateTime(today.addDays(1), QTime(7, 15, 0))}));
    QVERIFY(app.fakes.wakeAlarm.armed);
    QCoreApplication::processEvents();
    // Events are handled once more above, so a warning queued by the change of time would be
    // counted here.
    QCOMPARE(watcher.boxes.size(), warnings.size());
}

void MainWindowTest::aSoundSearchWithoutAnAnswerWarnsAfterALimit()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    form->RadioButton2->click();
    form->Edit2->setText(QStringLiteral("Spotkanie"));
    form->TimePicker->setTime(QTime(18, 30, 0));
    // The search for something to sound on never answers, which is neither a yes nor a no. Arming
    // must not wait for it.
    app.fakes.speaker.searchHangs = true;
    ModalWatcher watcher;
    form->OKbtn->click();
    // Armed at once, the window free, and the silence told a little later.
    QVERIFY(form->isMinimized());
    QVERIFY(form->Timer1->isEnabled());
    QVERIFY(watcher.boxes.isEmpty());
    // Ten seconds is only the most the test will wait. The length of the program's own limit is
    // not checked, just that the warning comes within this time.
    QTRY_COMPARE_WITH_TIMEOUT(watcher.boxes.size(), 1, 10000);
    QCOMPARE(watcher.boxes[0].caption, QStringLiteral("Alarm bez dźwięku"));
}

void MainWindowTest::timeoutsLookAtTheClockAsItStands_data()
{
    QTest::addColumn<QDateTime>("armedAt");
    QTest::addColumn<QTime>("alarm");
    QTest::addColumn<QDateTime>("timedOutAt");
    QTest::addColumn<bool>("fires");
    // Where a timeout that does not fire aims the timer next.
    QTest::addColumn<QDateTime>("aimedAgainAt");
    // 1 is the request made by arming. 2 means that the timeout asked once more, because the
    // moment of the alarm had moved.
    QTest::addColumn<int>("wakeUpsAsked");
    const QDate day(2026, 12, 15);
    // Every row counts from one fixed day, so the results do not depend on the day the tests are
    // run.
    const auto at = [&](int h, int m, int s, int ms = 0) { return QDateTime(day, QTime(h, m, s, ms)); };
    // The offset is in seconds: 3600 is one hour ahead of UTC, 7200 two.
    const QTimeZone plusOne = QTimeZone(3600);
    const QTimeZone plusTwo = QTimeZone(7200);
    // A row that fires expects an invalid QDateTime, as the timer is then aimed at nothing. The 5
    // ms in the aimed moments below have to agree with AlarmTimer::PhaseMs.
    QTest::newRow("the aimed moment came") << at(11, 59, 50) << QTime(12, 0, 0) << at(12, 0, 0, 5) << true
                                           << QDateTime() << 1;
    // The timeout comes 32 seconds after the alarm's second. An alarm that was skipped over still
    // fires, late.
    QTest::newRow("clock set forward past the alarm")
        << at(10, 0, 0) << QTime(10, 0, 30) << at(10, 1, 2) << true << QDateTime() << 1;
    // Armed at 22:00, 7:00 means the next morning. Waking at 9:12:40, more than two hours too
    // late, still fires it.
    QTest::newRow("resumed after sleeping through the alarm")
        << at(22, 0, 0) << QTime(7, 0, 0) << QDateTime(day.addDays(1), QTime(9, 12, 40)) << true << QDateTime() << 1;
    // At 9:00:02 the alarm is about an hour off again. The timer is aimed at the same moment as
    // before, so the wake-up already asked for still holds.
    QTest::newRow("clock set back waits, asking nothing new")
        << at(10, 0, 0) << QTime(10, 0, 30) << at(9, 0, 2) << false << at(10, 0, 30, 5) << 1;
    // Two milliseconds short of noon is not noon: firing waits for the second itself.
    QTest::newRow("a timer a hair early waits for the second")
        << at(11, 59, 50) << QTime(12, 0, 0) << at(11, 59, 59, 998) << false << at(12, 0, 0, 5) << 1;
    // 12:00 at plus one and 13:00 at plus two are the same instant, 11:00 UTC. But 18:00 on the
    // wall moves from 17:00 to 16:00 UTC, so both the timer and the wake-up must be aimed anew.
    QTest::newRow("new time zone moves the second and the wake-up")
        << QDateTime(day, QTime(12, 0, 0), plusOne) << QTime(18, 0, 0) << QDateTime(day, QTime(13, 0, 0), plusTwo)
        << false << QDateTime(day, QTime(18, 0, 0, 5), plusTwo) << 2;
}

void MainWindowTest::timeoutsLookAtTheClockAsItStands()
{
    QFETCH(QDateTime, armedAt);
    QFETCH(QTime, alarm);
    QFETCH(QDateTime, timedOutAt);
    QFETCH(bool, fires);
    QFETCH(QDateTime, aimedAgainAt);
    QFETCH(int, wakeUpsAsked);
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    // Set before arming, because the armed moment is worked out from the clock: the same 7:00 can
    // mean today or tomorrow.
    app.fakes.clock.now = armedAt;
    TForm1 *form = app.form1.get();
    form->Edit1->setText(QCoreApplication::applicationFilePath());
    form->TimePicker->setTime(alarm);
    form->OKbtn->click();
    app.fakes.clock.now = timedOutAt;
    // Times out at once, whatever moment was aimed at. What happens next depends on the clock set
    // in the line above.
    app.fakes.alarmTimer.fire();
    QCOMPARE(app.fakes.shell.opened.size(), fires ? 1 : 0);
    QCOMPARE(app.fakes.alarmTimer.moment, aimedAgainAt);
    QCOMPARE(app.fakes.wakeAlarm.asked.size(), wakeUpsAsked);
    // Once the alarm has fired no wake-up may stay behind. While it waits, the request has to
    // stand.
    QCOMPARE(app.fakes.wakeAlarm.armed, !fires);
}

void MainWindowTest::changedTimeDoesNotFireForSecondsAlreadyPassed()
{
    // Armed at 10:00 for noon; at 10:05 the time is changed to 10:03, which
    // has passed: a timeout at 10:06 (the clock set by a minute) waits, and
    // the alarm comes at 10:03 tomorrow.
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    const QDate day = app.fakes.clock.now.date();
    app.fakes.clock.now.setTime(QTime(10, 0, 0));
    TForm1 *form = app.form1.get();
    form->Edit1->setText(QCoreApplication::applicationFilePath());
    form->TimePicker->setTime(QTime(12, 0, 0));
    form->OKbtn->click();
    app.fakes.clock.now.setTime(QTime(10, 5, 0));
    // No second press of OK: changing the time aims the armed alarm again, counting from 10:05.
    form->TimePicker->setTime(QTime(10, 3, 0));
    app.fakes.clock.now.setTime(QTime(10, 6, 0));
    app.fakes.alarmTimer.fire();
    QVERIFY(app.fakes.shell.opened.isEmpty());
    QCOMPARE(app.fakes.alarmTimer.moment, QDateTime(day.addDays(1), QTime(10, 3, 0, AlarmTimer::PhaseMs)));
    // The clock jumps to the very moment the timer was aimed at, tomorrow's date included.
    app.fakes.clock.now = app.fakes.alarmTimer.moment;
    app.fakes.alarmTimer.fire();
    // One opening over both timeouts, so it was the second that fired.
    QCOMPARE(app.fakes.shell.opened.size(), 1);
}

namespace {

// Arms file mode for the alarm time and lets the timer time out once at
// each given moment.
void armFileModeAndTimeOut(AppWindows &app, const QString &path, const QTime &alarm,
                           const QList<QTime> &timeouts)
{
    // The caller sets the clock first, as arming counts from it. The path must name a file that
    // exists, or OK refuses and a box opens.
    TForm1 *form = app.form1.get();
    form->Edit1->setText(path);
    form->TimePicker->setTime(alarm);
    form->OKbtn->click();
    for (const QTime &timeout : timeouts) {
        // Only the time of day changes and the date stays, so these timeouts all fall on one day
        // and cannot reach an alarm due tomorrow.
        app.fakes.clock.now.setTime(timeout);
        app.fakes.alarmTimer.fire();
    }
}

} // namespace

void MainWindowTest::timeoutFiresInFileModeOnlyOnce()
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("notatka.txt"));
    // Opening for writing creates the file. The temporary QFile closes it again at the end of the
    // statement.
    QVERIFY(QFile(document).open(QIODevice::WriteOnly));
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    app.fakes.clock.now.setTime(QTime(11, 59, 50));
    armFileModeAndTimeOut(app, document, QTime(12, 0, 0),
                       {QTime(11, 59, 59, 5), QTime(12, 0, 0, 5), QTime(12, 0, 0, 805), QTime(12, 0, 1, 5)});
    // Of the four timeouts the first is 995 ms early and waits, and the second opens the file. The
    // third, in the same second, and the fourth, a second later, must add nothing.
    QCOMPARE(app.fakes.shell.opened, QStringList{document});
    QCOMPARE(app.fakes.screen.wakes, 1);
    QVERIFY(!app.fakes.wakeAlarm.armed);
    QVERIFY(!app.form1->Timer1->isEnabled());
    // The main window goes away once the alarm has done its work.
    QVERIFY(!app.form1->isVisible());
}

void MainWindowTest::missingFileIsReportedOnceThenTheProgramEnds()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    ModalWatcher watcher;
    // A timeout arriving while the box is up must not ask again.
    watcher.onOtherModal = nullptr;
    // The file was there when the alarm was armed, and went away since.
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("notatka.txt"));
    QVERIFY(QFile(document).open(QIODevice::WriteOnly));
    app.fakes.clock.now.setTime(QTime(7, 59, 59, 500));
    // With no timeouts given this only arms, while the file is still there.
    armFileModeAndTimeOut(app, document, QTime(8, 0, 0), {});
    // Makes sure the arming was accepted. Otherwise the one box counted below could be the refusal
    // after OK.
    QVERIFY(app.form1->Timer1->isEnabled());
    QFile::remove(document);
    app.fakes.clock.now.setTime(QTime(8, 0, 0, 5));
    app.fakes.alarmTimer.fire();
    // Calls the handler directly, past the fake timer, as a timeout that was already on its way
    // would. The count of boxes must stay at one.
    app.form1->Timer1Timer();
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].caption, QStringLiteral("Komunikat\u02D9"));
    QCOMPARE(watcher.boxes[0].text, QStringLiteral("Nie widzę pliku \"") + document + QStringLiteral("\" "));
    // At this point the main window is minimized, and a box it owned would be hidden with it.
    QCOMPARE(watcher.boxes[0].owner, nullptr);
    QVERIFY(app.fakes.shell.opened.isEmpty());
    QVERIFY(!app.form1->isVisible());
}

void MainWindowTest::failedOpenIsReported()
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("film.mkv"));
    QVERIFY(QFile(document).open(QIODevice::WriteOnly));
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    // The file exists and only the opening fails, so this takes another path than a missing file
    // and has its own text.
    app.fakes.shell.succeeds = false;
    ModalWatcher watcher;
    app.fakes.clock.now.setTime(QTime(7, 59, 59, 500));
    armFileModeAndTimeOut(app, document, QTime(8, 0, 0), {QTime(8, 0, 0, 5)});
    QCOMPARE(watcher.boxes.size(), 1);
    QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(watcher.boxes[0].text, QStringLiteral("Nie udało się otworzyć pliku \"") + document + "\" ");
    // A failed opening ends the run just as a successful one does. There is no second try.
    QVERIFY(!app.form1->isVisible());
}

void MainWindowTest::timeoutWithTheAlarmSecondInThePastWaits()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    // The clock is 1.2 seconds past the alarm's time, so the alarm belongs to tomorrow. Even the
    // timeout at 23:59:59 today comes too early for it.
    app.fakes.clock.now.setTime(QTime(12, 0, 1, 200));
    armFileModeAndTimeOut(app, QCoreApplication::applicationFilePath(), QTime(12, 0, 0),
                       {QTime(12, 0, 2, 5), QTime(12, 0, 3, 5), QTime(23, 59, 59, 5)});
    QVERIFY(app.form1->Timer1->isEnabled());
    // Qt counts a minimized window as visible, so this tells a waiting program from one that has
    // ended.
    QVERIFY(app.form1->isVisible());
    QCOMPARE(app.fakes.screen.wakes, 0);
}

void MainWindowTest::switchedToMessageModeAfterArmingShowsTheReminder()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    app.fakes.clock.now.setTime(QTime(9, 0, 0));
    form->TimePicker->setTime(QTime(9, 0, 2));
    form->Edit1->setText(QCoreApplication::applicationFilePath());
    form->OKbtn->click();
    // Switched after arming and without another OK: what the alarm does is decided by the mode at
    // the timeout, not by the mode when it was armed.
    form->RadioButton2->click();
    bool reminderShown = false;
    ModalWatcher watcher;
    watcher.onOtherModal = [&](QWidget *modal) {
        if (modal == Form2) {
            reminderShown = true;
            Form2->Zamknijbtn->setFocus();
        }
    };
    // The alarm is at 9:00:02, so the timeout in second 1 waits, the one in second 2 shows the
    // reminder, and the one in second 3 finds nothing left to do. The single screen wake below
    // confirms it.
    for (int second = 1; second <= 3; ++second) {
        app.fakes.clock.now.setTime(QTime(9, 0, second, 5));
        app.fakes.alarmTimer.fire();
    }
    QVERIFY(reminderShown);
    QCOMPARE(app.fakes.screen.wakes, 1);
}

void MainWindowTest::openDialogOffersExecutablesFirstAndKeepsTextOnCancel()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    QStringList offered;
    QString selected;
    ModalWatcher watcher;
    watcher.onOtherModal = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        // Read while the dialog is open. Rejecting it then lets the click on Otworzbtn return.
        offered = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        dialog->reject();
    };
    form->Otworzbtn->click();
    // The order is part of the check: the first filter is the one the dialog starts with.
    QCOMPARE(offered, (QStringList{TForm1::ExeFilter, TForm1::AnyFilter}));
    // Qt 6.4 gives the shown name alone, Qt 6.8 with its pattern.
    QVERIFY2(selected == TForm1::ExeFilterName || selected == TForm1::ExeFilter, qPrintable(selected));
    QCOMPARE(form->OpenDialog1->windowTitle(), QStringLiteral("Otwarcie pliku wykonywalnego"));
    // Cancelling must leave the field with its starting text and not empty it.
    QCOMPARE(form->Edit1->text(), QStringLiteral("Anonim"));
}

void MainWindowTest::openDialogPutsTheChosenPathInTheField()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("budzik"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The name has no extension, so it is this permission that makes the file count as a program.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    file.close();
    const QString document = dir.filePath(QStringLiteral("list.txt"));
    // Lacks the permission to execute, so the filter for programs has to leave it out of the list.
    QVERIFY(QFile(document).open(QIODevice::WriteOnly));

    AppWindows app;
    QVERIFY(app.mainWindowActive());
    TForm1 *form = app.form1.get();
    QStringList listed;
    ModalWatcher watcher;
    watcher.onOtherModal = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        const auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
        // Rows are read through the view's own model and root, so they are what the user would see
        // after filtering and not all that the directory holds.
        const QAbstractItemModel *shown = view->model();
        if (shown->rowCount(view->rootIndex()) == 0)
            return; // the directory is still being read; look again next time
        for (int row = 0; row < shown->rowCount(view->rootIndex()); ++row)
            listed.append(shown->index(row, 0, view->rootIndex()).data().toString());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("budzik"));
        // Only the bare name is typed. The dialog completes it with its directory, and so the
        // field gets the full path.
        QTest::keyClick(name, Qt::Key_Return);
    };
    bool placed = false;
    // Wraps the callback above. The first call only moves the dialog to the test's directory, and
    // later calls list and choose. The old callback is copied into choose before the assignment
    // replaces it; calling watcher.onOtherModal in here would call this one again without end.
    watcher.onOtherModal = [&, choose = watcher.onOtherModal](QWidget *modal) {
        if (!placed) {
            static_cast<QFileDialog *>(modal)->setDirectory(dir.path());
            placed = true;
            return;
        }
        choose(modal);
    };
    form->Otworzbtn->click();
    // One name exactly: the document is filtered out, and the list was read in a single call.
    QCOMPARE(listed, QStringList{QStringLiteral("budzik")});
    QCOMPARE(form->Edit1->text(), program);
}

// Makes the QApplication and runs the private slots. The .moc file is included below because a
// class with Q_OBJECT is defined in this .cpp file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
