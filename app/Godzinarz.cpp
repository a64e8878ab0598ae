#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/pomoc.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/ScreenWake.h"
#include "platform/ShellOpen.h"
#include "platform/SpeakerHardware.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Godzinarz"));
    // Wayland desktops find the menu entry, and with it the icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("pl.godzinarz.Godzinarz"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/glyphs/godzinarz.svg")));

    // Qt's own buttons and dialogs speak Polish like the rest of the program.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale::setDefault(polish);
    QTranslator qtTexts;
    if (qtTexts.load(polish, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    SystemClock clock;
    SystemShellOpen shell;
    SystemScreenWake screen;
    const std::unique_ptr<SpeakerHardware> speaker = openSystemSpeaker();
    const Platform platform{clock, shell, screen, *speaker};

    const auto mainWindow = std::make_unique<TForm1>(platform);
    Form1 = mainWindow.get();
    const auto reminderWindow = std::make_unique<TForm2>(platform);
    Form2 = reminderWindow.get();
    const auto helpWindow = std::make_unique<TForm3>();
    Form3 = helpWindow.get();

    Form1->show();
    const int status = QApplication::exec();
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
    return status;
}
