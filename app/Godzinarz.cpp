// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "forms/FormLook.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/pomoc.h"
#include "platform/time/AlarmTimer.h"
#include "platform/time/Clock.h"
#include "platform/process/EndSignals.h"
#include "platform/process/OpenFileLimit.h"
#include "platform/Platform.h"
#include "platform/process/RunQtSettings.h"
#include "platform/power/ScreenWake.h"
#include "platform/process/SessionBus.h"
#include "platform/shell/ShellOpen.h"
#include "platform/sound/SpeakerHardware.h"
#include "platform/power/WakeAlarm.h"
#include "platform/process/WindowSystem.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

QStringList startMessages;

// Qt ends the program with English messages and an abort when it finds no
// screen to show its windows on; say it in Polish and end with a failure.
// Qt's other messages of the start are kept and shown once it has started.
void reportNoDisplay(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        startMessages.append(message);
        return;
    }
#ifdef Q_OS_WIN
    const QString why = QStringLiteral("nie można otworzyć ekranu.");
#else
    const QString why = whyNoScreen(WindowSystemEnvironment::ofThisProcess());
#endif
    std::fprintf(stderr, "Godzinarz: %s\n", why.toLocal8Bit().constData());
    std::_Exit(EXIT_FAILURE);
}

// In a build with AddressSanitizer, leaks are looked for once the program's
// own objects are gone and before the exit handlers run. At exit Qt's D-Bus
// thread winds down beside the check, and its thread data, held by then only
// by that thread, was now and then reported as leaked.
void checkForLeaksBeforeExit()
{
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
}

#ifndef Q_OS_WIN
// A signal ends the program as the user would, with the speaker silenced
// mid-note; the status tells the one who sent it that it was a signal.
void endOnSignal(int signalNumber)
{
    Form2->SilenceAlarm();
    Form1->Timer1->setEnabled(false);
    QCoreApplication::exit(128 + signalNumber);
}
#endif

int runProgram(int argc, char *argv[])
{
    // A mistyped argument is refused even beside --help: the person learns
    // of it rather than thinking it was taken.
    if (const auto refused = refuseOtherArguments(argc, argv))
        return *refused;
    if (const auto answered = answerHelpOrVersion(argc, argv))
        return *answered;
#ifndef Q_OS_WIN
    avoidUnansweringSessionBus();
    preferX11InWaylandSession();
    makeRoomForOpenFiles();
#endif
    const QtMessageHandler qtHandler = qInstallMessageHandler(reportNoDisplay);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const QString &message : std::as_const(startMessages))
        qWarning("%s", qPrintable(message));
    QApplication::setApplicationName(QStringLiteral("Godzinarz"));
    // Wayland desktops find the menu entry, and with it the icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("pl.godzinarz.Godzinarz"));
    QApplication::setWindowIcon(QIcon(FormLook::glyphPath("godzinarz")));

    // Qt's own buttons and dialogs speak Polish like the rest of the program.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    QLocale::setDefault(polish);
    QTranslator qtTexts;
    // Qt's own folder where Qt is installed; inside the program where it is
    // linked in, as on Windows.
    for (const QString &folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(":/translations")})
        if (qtTexts.load(polish, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QApplication::installTranslator(&qtTexts);
            break;
        }

    const RunQtSettings qtSettings;

    SystemClock clock;
    SystemAlarmTimer alarmTimer;
    SystemShellOpen shell;
    SystemScreenWake screen;
    const std::unique_ptr<SpeakerHardware> speaker = openSystemSpeaker();
    SystemWakeAlarm wakeAlarm;
    const Platform platform{clock, alarmTimer, shell, screen, *speaker, wakeAlarm};

    const auto mainWindow = std::make_unique<TForm1>(platform);
    Form1 = mainWindow.get();
    const auto reminderWindow = std::make_unique<TForm2>(platform);
    Form2 = reminderWindow.get();
    const auto helpWindow = std::make_unique<TForm3>();
    Form3 = helpWindow.get();

#ifndef Q_OS_WIN
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, endOnSignal);
#endif

    Form1->show();
    const int status = QApplication::exec();
#ifdef Q_OS_WIN
    // Qt's file dialog writes the folders it visited as it is deleted, and
    // on Windows only to the registry that every Qt program shares: the
    // program's is left to the end of the process instead.
    if (Form1->OpenDialog1)
        Form1->OpenDialog1->setParent(nullptr);
#endif
    Form3 = nullptr;
    Form2 = nullptr;
    Form1 = nullptr;
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    const int status = runProgram(argc, argv);
    checkForLeaksBeforeExit();
    return status;
}
