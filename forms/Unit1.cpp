// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Unit1.h"

#include "forms/FormLook.h"
#include "forms/Unit2.h"
#include "forms/pomoc.h"
#include "platform/time/Clock.h"
#include "platform/power/ScreenWake.h"
#include "platform/shell/ShellOpen.h"
#include "platform/time/AlarmTimer.h"
#include "platform/sound/SpeakerHardware.h"
#include "platform/power/WakeAlarm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include "forms/TimePickerEdit.h"
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <limits>
#include <memory>

TForm1 *Form1 = nullptr;

const QString TForm1::ExeFilterName = QStringLiteral("Pliki EXE\u02D9");
const QString TForm1::ExeFilter = TForm1::ExeFilterName + QStringLiteral(" (*)");
const QString TForm1::AnyFilter = QStringLiteral("Dowolne pliki (*)");

namespace {

const QString Caption = QStringLiteral("Godzinarz wer. 1.1");
const QString ApplicationTitle = QStringLiteral("Godzinarz");

// Room for any reminder a person writes (Qt's default would cut it at 32767).
// Not unlimited: a line edit draws its whole text at each blink of the caret,
// and a pasted megabyte kept a quarter of a core busy while the field had the
// focus, 100 000 characters 2.5 %.
constexpr int MessageLengthLimit = 100000;

// Finding out whether the reminder will sound takes a third of a second
// where a sound server answers; one that takes the connection and never
// answers would keep it waiting half a minute. Not known by this time, the
// alarm counts as silent for the warning at arming.
constexpr int SoundSearchLimitMs = 2000;

// A message box is as wide as its text, and a short text left a longer
// caption cut short in the title bar ("Brak t... ikatu"). The box keeps room
// for the caption in the desktop's font, bold as title bars have it, beside
// the title bar's icon and close button.
void widenForCaption(QMessageBox &box)
{
    constexpr int TitleBarControls = 96;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarControls;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

void showBox(QWidget *owner, QMessageBox::Icon icon, const QString &text, const QString &caption)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    widenForCaption(box);
    box.exec();
}

void showError(QWidget *owner, const QString &text, const QString &caption)
{
    showBox(owner, QMessageBox::Critical, text, caption);
}

// A folder, a broken link or nothing at all is no file to open.
bool isFileToOpen(const QString &path)
{
    const QFileInfo file(path);
    return !path.isEmpty() && file.exists() && !file.isDir();
}

void reportMissingFile(QWidget *owner, const QString &path)
{
    showError(owner, QStringLiteral("Nie widzę pliku \"") + path + QStringLiteral("\" "),
              QStringLiteral("Komunikat\u02D9"));
}

// Under "Pliki EXE˙" the dialog lists folders, *.exe files and, since most
// systems give programs no ending, every file the user may execute.
class ExecutableFilter : public QSortFilterProxyModel
{
public:
    explicit ExecutableFilter(QFileDialog *dialog)
        : QSortFilterProxyModel(dialog)
        , FDialog(dialog)
    {
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // The dialog reports the filter by its shown name, without patterns.
        if (!FDialog->selectedNameFilter().startsWith(TForm1::ExeFilterName))
            return true;
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0
               || info.isExecutable();
    }

private:
    QFileDialog *FDialog;
};

} // namespace

TForm1::TForm1(const Platform &platform)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , FPlatform(platform)
{
    setWindowTitle(Caption);
    // What a screen reader calls the window while it is minimized.
    setWindowIconText(ApplicationTitle);
    // A top-level widget is no more than a pane to a screen reader.
    FormLook::setAccessibleRole(this, QAccessible::Window);
    resize(343, 193);
    FormLook::setBackground(this, FormLook::Maroon);
    setFont(FormLook::designFont(QStringLiteral("Arial"), 11, true));

    buildActionPanel();
    buildPathPanel();
    buildModePanel();

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(Panel3, 1);
    top->addWidget(Panel1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(top, 1);
    outer->addWidget(Panel2);

    Timer1 = &FPlatform.alarmTimer;
    connect(Timer1, &AlarmTimer::timeout, this, &TForm1::Timer1Timer);
    // A new time in the window counts without OK, from now on.
    connect(TimePicker, &QTimeEdit::timeChanged, this, [this] {
        if (!Timer1->isEnabled())
            return;
        FWatch.watchFrom(FPlatform.clock.localNow());
        aimAtAlarmSecond();
    });
    setTabOrder();

    FormCreate();
}

void TForm1::buildActionPanel()
{
    Panel1 = FormLook::makePanel(this, FormLook::Maroon);
    Panel1->setFixedWidth(103);
    OKbtn = FormLook::makeGlyphButton(Panel1, QStringLiteral("&OK"), FormLook::glyphPath("ok"),
                                      QRect(12, 10, 79, 26));
    Pomocbtn = FormLook::makeGlyphButton(Panel1, QStringLiteral("&Pomoc"),
                                         FormLook::glyphPath("help"), QRect(12, 42, 79, 26));
    Koniecbtn = FormLook::makeGlyphButton(Panel1, QStringLiteral("&Koniec"),
                                          FormLook::glyphPath("exit"), QRect(12, 74, 79, 26));
    connect(OKbtn, &QPushButton::clicked, this, &TForm1::OKbtnClick);
    connect(Pomocbtn, &QPushButton::clicked, this, &TForm1::PomocbtnClick);
    connect(Koniecbtn, &QPushButton::clicked, this, &TForm1::KoniecbtnClick);
}

void TForm1::buildPathPanel()
{
    const QFont labelFont = FormLook::designFont(QStringLiteral("MS Sans Serif"), 11, true);
    Panel2 = FormLook::makePanel(this, FormLook::Maroon);
    Panel2->setFixedHeight(84);

    Bevel1 = new QFrame(Panel2);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 7, 329, 70);

    Pliklbl = new QLabel(QStringLiteral("Wybrany plik wykonywalny :"), Panel2);
    Pliklbl->setGeometry(32, 16, 160, 13);
    Pliklbl->setFont(labelFont);
    FormLook::setTextColour(Pliklbl, FormLook::Yellow);

    Notkalbl = new QLabel(QStringLiteral("Notka komunikatu :"), Panel2);
    Notkalbl->setGeometry(104, 16, 112, 13);
    Notkalbl->setFont(labelFont);
    FormLook::setTextColour(Notkalbl, FormLook::Lime);

    Edit1 = new QLineEdit(QStringLiteral("Anonim"), Panel2);
    Edit1->setAccessibleName(QStringLiteral("Wybrany plik wykonywalny"));
    Pliklbl->setBuddy(Edit1);
    Edit1->setGeometry(32, 40, 201, 22);
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    FormLook::setFieldColours(Edit1, Qt::white, Qt::black);

    Otworzbtn = FormLook::makeGlyphButton(Panel2, QStringLiteral("Ot&wórz"),
                                          FormLook::glyphPath("open"), QRect(240, 38, 73, 26));
    Otworzbtn->setFont(labelFont);
    connect(Otworzbtn, &QPushButton::clicked, this, &TForm1::OtworzbtnClick);

    Edit2 = new QLineEdit(QStringLiteral("O 14.00 pobierz z kasy 13 -tkę"), Panel2);
    Edit2->setAccessibleName(QStringLiteral("Notka komunikatu"));
    Notkalbl->setBuddy(Edit2);
    Edit2->setGeometry(72, 40, 201, 22);
    Edit2->setMaxLength(MessageLengthLimit);
    FormLook::setFieldColours(Edit2, FormLook::Lime, Qt::black);
}

void TForm1::buildModePanel()
{
    Panel3 = FormLook::makePanel(this, FormLook::Maroon);

    GroupBox1 = new QGroupBox(QStringLiteral(" Rodzaj i czas alarmu "), Panel3);
    GroupBox1->setGeometry(8, 8, 225, 92);
    GroupBox1->setFont(FormLook::designFont(QStringLiteral("MS Sans Serif"), 11, true));
    FormLook::setTextColour(GroupBox1, FormLook::Yellow);

    Label1 = new QLabel(QStringLiteral("Czas alarmu:"), GroupBox1);
    Label1->setGeometry(32, 64, 73, 13);

    RadioButton1 = new QRadioButton(QStringLiteral("Wykonanie pliku systemowego"), GroupBox1);
    RadioButton1->setGeometry(8, 18, 201, 17);
    RadioButton1->setChecked(true);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm1::RadioButton1Click);

    RadioButton2 = new QRadioButton(QStringLiteral("Pokaz komunikatu "), GroupBox1);
    RadioButton2->setGeometry(8, 40, 193, 17);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm1::RadioButton2Click);

    TimePicker = new TimePickerEdit(GroupBox1);
    TimePicker->setAccessibleName(QStringLiteral("Czas alarmu"));
    Label1->setBuddy(TimePicker);
    TimePicker->setGeometry(120, 59, 90, 21);
    TimePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    FormLook::setFieldColours(TimePicker, FormLook::Yellow, Qt::black);
    // The group's yellow text would draw the spin arrows yellow on yellow.
    FormLook::setTextColour(TimePicker, Qt::black);
}

void TForm1::buildOpenDialog()
{
    if (OpenDialog1)
        return;
    OpenDialog1 = new QFileDialog(this, QStringLiteral("Otwarcie pliku wykonywalnego"));
    // The Qt dialog everywhere: it speaks Polish and it can list executables.
    OpenDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setProxyModel(new ExecutableFilter(OpenDialog1));
    OpenDialog1->setNameFilters({QStringLiteral("Pliki wykonywalne (.EXE) (*.exe)"),
                                 QStringLiteral("Dowolne pliki (*.*) (*)")});
    connect(OpenDialog1, &QFileDialog::filterSelected, OpenDialog1, [this] {
        static_cast<ExecutableFilter *>(OpenDialog1->proxyModel())->invalidate();
    });
}

void TForm1::setTabOrder()
{
    QWidget::setTabOrder(OKbtn, Pomocbtn);
    QWidget::setTabOrder(Pomocbtn, Koniecbtn);
    QWidget::setTabOrder(Koniecbtn, Edit1);
    QWidget::setTabOrder(Edit1, Otworzbtn);
    QWidget::setTabOrder(Otworzbtn, Edit2);
    QWidget::setTabOrder(Edit2, RadioButton1);
    QWidget::setTabOrder(RadioButton1, RadioButton2);
    QWidget::setTabOrder(RadioButton2, TimePicker);
    keepTabStopOnCheckedMode();
    // Every change of mode toggles the first button, whichever way it goes.
    connect(RadioButton1, &QRadioButton::toggled, this, &TForm1::keepTabStopOnCheckedMode);
}

void TForm1::keepTabStopOnCheckedMode()
{
    // Qt moves a radio group's one Tab stop to the button that last had the
    // focus, and until one had it both are stops; as in any Windows dialog,
    // Tab should enter the pair at the checked button.
    for (QRadioButton *mode : {RadioButton1, RadioButton2})
        mode->setFocusPolicy(mode->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TForm1::FormCreate()
{
    placeOnDesktop();
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    Edit1->show();
    Pliklbl->show();
    Edit2->hide();
    Notkalbl->hide();
    Timer1->setEnabled(false);
    TimePicker->setTime(FPlatform.clock.localNow().time());
    TimePicker->setFocus();
}

void TForm1::placeOnDesktop()
{
    FormLook::placeAtRightEdge(this, FormLook::desktopRect().height() / 2);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring from the taskbar is spontaneous and keeps the user's place.
    if (!event->spontaneous())
        placeOnDesktop();
}

void TForm1::RadioButton1Click()
{
    RadioButton2->setChecked(false);
    Otworzbtn->show();
    Edit1->show();
    Pliklbl->show();
    Edit2->hide();
    Notkalbl->hide();
}

void TForm1::RadioButton2Click()
{
    RadioButton1->setChecked(false);
    Otworzbtn->hide();
    Edit1->hide();
    Pliklbl->hide();
    Edit2->show();
    Notkalbl->show();
}

void TForm1::OtworzbtnClick()
{
    buildOpenDialog();
    OpenDialog1->setNameFilters({ExeFilter, AnyFilter});
    OpenDialog1->selectNameFilter(ExeFilter);
    // Its own size, Qt's choice, can be larger than a small scaled screen.
    QTimer::singleShot(0, OpenDialog1, [this] { FormLook::keepInsideItsScreen(OpenDialog1); });
    const int result = OpenDialog1->exec();
    // Enter pressed while the name completer offers a match accepts the
    // dialog but leaves the completer's popup up, holding the mouse.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    if (result != QDialog::Accepted)
        return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty())
        return;
    Edit1->setText(QDir::toNativeSeparators(chosen.first()));
    Edit1->repaint();
}

void TForm1::KoniecbtnClick()
{
    QCoreApplication::exit(0);
}

void TForm1::PomocbtnClick()
{
    // Window managers keep the main window, which stays on top, above any
    // other window but its own: the help is made its own.
    Form3->winId();
    Form3->windowHandle()->setTransientParent(windowHandle());
    Form3->exec();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose(event);
}

void TForm1::FormClose(QCloseEvent *event)
{
    // Closing the main window ends the program even while the reminder
    // window is up; exit() leaves every running event loop.
    event->accept();
    QCoreApplication::exit(0);
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // The taskbar button of the minimized program reads just "Godzinarz".
        setWindowTitle(isMinimized() ? ApplicationTitle : Caption);
        // The window has no maximize button, but some window managers offer
        // maximizing anyway: a screen of maroon with the controls in its
        // corners. It goes back to its size once the change is through.
        // Some managers (openbox) leave the maximized size when told the
        // window is normal again, so the size before is asked for as well.
        if (isMaximized()) {
            const QRect before = normalGeometry();
            QTimer::singleShot(0, this, [this, before] {
                showNormal();
                if (before.isValid())
                    setGeometry(before);
            });
        }
    }
    QWidget::changeEvent(event);
}

void TForm1::OKbtnClick()
{
    if (RadioButton1->isChecked())
        ArmFileAlarm();
    if (RadioButton2->isChecked())
        ArmMessageAlarm();
}

void TForm1::ArmFileAlarm()
{
    if (Edit1->text().isEmpty()) {
        showError(this,
                  QStringLiteral("Proszę wybierz plik lub dokonaj zmiany opcji na \"Pokaz komunikatu\" "),
                  QStringLiteral("Nie wybrano żadnego pliku wykonywalnego"));
        Edit1->setFocus();
        return;
    }
    // Found missing only at the alarm's second, hours later, the alarm would
    // be lost; a file that goes away after this is still reported then.
    if (!isFileToOpen(Edit1->text())) {
        reportMissingFile(this, Edit1->text());
        Edit1->setFocus();
        return;
    }
    startWatch();
}

void TForm1::ArmMessageAlarm()
{
    if (Edit2->text().isEmpty()) {
        showError(this, QStringLiteral("Proszę wpisz....\u02D9"), QStringLiteral("Brak tekstu komunikatu"));
        Edit2->setFocus();
        return;
    }
    startWatch();
    warnIfSilent();
}

// The window answers meanwhile, and the alarm keeps its time, however long
// the sound server keeps the search waiting.
void TForm1::warnIfSilent()
{
    auto decided = std::make_shared<bool>(false);
    const QPointer<TForm1> self(this);
    const auto verdict = [self, decided](bool sounds) {
        if (!self || std::exchange(*decided, true) || sounds)
            return;
        self->warnOfSilentAlarm();
    };
    FPlatform.speaker.findWhetherItSounds([verdict](bool sounds) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [verdict, sounds] { verdict(sounds); },
                                  Qt::QueuedConnection);
    });
    QTimer::singleShot(SoundSearchLimitMs, this, [verdict] { verdict(false); });
}

// Told only after arming, the alarm stays armed: the reminder still comes at
// its second. The main window is minimized, and a box it owned would be
// hidden with it.
void TForm1::warnOfSilentAlarm()
{
    showBox(nullptr, QMessageBox::Warning,
            QStringLiteral("Na tym komputerze nic nie zagra melodii alarmu: nie odpowiada serwer "
                           "dźwięku, karta dźwiękowa ani głośniczek.\nAlarm jest ustawiony; "
                           "przypomnienie pokaże się o czasie, ale bez dźwięku."),
            QStringLiteral("Alarm bez dźwięku"));
}

void TForm1::startWatch()
{
    showMinimized();
    FWatch.arm(FPlatform.clock.localNow());
    Timer1->setEnabled(true);
    aimAtAlarmSecond([self = QPointer<TForm1>(this)] {
        if (self)
            self->warnOfUnguardedSleep();
    });
}

void TForm1::aimAtAlarmSecond(WakeAlarm::Unguarded unguarded)
{
    const QDateTime second = AlarmWatch::nextAlarmSecond(FPlatform.clock.localNow(), TimePicker->time());
    // Each wake-up asked for is a request to the system; a timer set or a
    // zone changed mostly leaves the second where it was.
    if (second != Timer1->aimedSecond())
        FPlatform.wakeAlarm.wakeAt(second, std::move(unguarded));
    Timer1->aimAt(second);
}

// As with the sound, the alarm stays armed: it acts at its second if the
// computer is awake then, else as soon as it wakes.
void TForm1::warnOfUnguardedSleep()
{
    showBox(nullptr, QMessageBox::Warning,
            QStringLiteral("Nic na tym komputerze nie obudzi go na alarm ani nie powstrzyma przed "
                           "uśpieniem: system odmówił blokady usypiania.\nAlarm jest ustawiony; jeśli "
                           "komputer zaśnie przed jego czasem, alarm zadziała dopiero po przebudzeniu."),
            QStringLiteral("Komputer może zasnąć"));
}

void TForm1::Timer1Timer()
{
    // Due once per arming, decided before anything below dispatches events:
    // a timeout arriving inside the wake-up, a message box or the reminder
    // never fires again. Any other timeout (the clock or zone changed, or a
    // timer that rounds early) aims again from the clock as it now stands.
    if (!FWatch.due(FPlatform.clock.localNow(), TimePicker->time())) {
        if (!FWatch.hasFired())
            aimAtAlarmSecond();
        return;
    }
    FPlatform.wakeAlarm.withdraw();
    WakeScreen();
    if (RadioButton1->isChecked()) {
        ExecuteFile(Edit1->text());
        close();
    } else {
        // Nobody is there to stop a computer that sleeps through its alarm.
        FPlatform.screen.keepAwake();
        Form2->ShowModal();
        FPlatform.screen.allowSleep();
    }
}

void TForm1::WakeScreen()
{
    QCoreApplication::processEvents();
    FPlatform.screen.wake();
}

void TForm1::ExecuteFile(const QString &path)
{
    if (!isFileToOpen(path)) {
        reportMissingFile(nullptr, path);
        return;
    }
    Timer1->setEnabled(false);
    if (!FPlatform.shell.open(QFileInfo(path).absoluteFilePath()))
        showError(nullptr, QStringLiteral("Nie udało się otworzyć pliku \"") + path + QStringLiteral("\" "),
                  QStringLiteral("Komunikat\u02D9"));
}
