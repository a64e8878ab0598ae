// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AppWindows.h"
#include "support/ModalWatcher.h"

#include "forms/FormLook.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The help window: its text, its place at the top right, and Escape.
class HelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheHelpText();
    void placesItselfAndClosesOnEscape();
};

void HelpWindowTest::showsTheHelpText()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    const QString text = Form3->Memo1->toPlainText();
    // A block is one line of the text here, so adding or dropping any line of the help means
    // changing 69.
    QCOMPARE(Form3->Memo1->blockCount(), 69);
    for (const char *heading : {"        I. Ogólne dane o programie.",
                                "        II. Przygotowanie programu do pracy.",
                                "        III. Aktywacja przez program \"Godzinarz\" innego pliku lub programu.",
                                "        IV. Aktywacja przez program \"Godzinarz\" komunikatu."})
        QVERIFY2(text.contains(QString::fromUtf8(heading)), heading);
    QVERIFY(text.contains(QStringLiteral("\"Godzinarz.exe\"")));
    // Changes made after arming count at once; "OK" need not be pressed again.
    QVERIFY(!text.contains(QStringLiteral("ponownie kliknij")));
}

void HelpWindowTest::placesItselfAndClosesOnEscape()
{
    AppWindows app;
    QVERIFY(app.mainWindowActive());
    bool shown = false;
    ModalWatcher watcher;
    QRect frameShown;
    watcher.onOtherModal = [&](QWidget *modal) {
        // The watcher may call again for the same window. Without the flag a second "a" would be
        // typed and the size check at the end would fail.
        if (modal != Form3 || shown)
            return;
        shown = true;
        // Taken while the window is open, as the checks below run after it has closed.
        frameShown = Form3->frameGeometry();
        Form3->Memo1->setFocus();
        QTest::keyClick(Form3->Memo1, Qt::Key_A);
        // Sent to the memo, which holds the focus, so Escape must close the window from inside the
        // text field too.
        QTest::keyClick(Form3->Memo1, Qt::Key_Escape);
    };
    const QString before = Form3->Memo1->toPlainText();
    // Moved away first, so the right place can only come from opening the window.
    Form3->move(0, 300);
    QTest::mouseClick(Form1->Pomocbtn, Qt::LeftButton);
    QVERIFY(shown);
    const QRect desktop = FormLook::desktopRect();
    // QRect::right() is left + width - 1: on a desktop 1920 wide it must be 1919.
    QCOMPARE(frameShown.right() + 1, desktop.width());
    QCOMPARE(frameShown.top(), desktop.top());
    QVERIFY(!Form3->isVisible());
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Pomoc"));
    QCOMPARE(Form3->toolTip(), QStringLiteral("<ESC> - zamyka to okno"));
    // What was typed stays for the rest of the run.
    QCOMPARE(Form3->Memo1->toPlainText().size(), before.size() + 1);
}

QTEST_MAIN(HelpWindowTest)
#include "tst_helpwindow.moc"
