// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Fakes.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/pomoc.h"

#include <QTest>
#include <QTimer>

#include <memory>

// The program's three windows, created in start-up order on fake services.
struct AppWindows
{
    FakePlatform fakes;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm3> form3;

    AppWindows()
    {
        forgetEarlierExit();
        form1 = std::make_unique<TForm1>(fakes.platform);
        Form1 = form1.get();
        form2 = std::make_unique<TForm2>(fakes.platform);
        Form2 = form2.get();
        form3 = std::make_unique<TForm3>();
        Form3 = form3.get();
        Form1->show();
    }
    // The test checks this before it types or clicks: input sent to a window
    // not yet active would go nowhere.
    bool mainWindowActive() { return QTest::qWaitForWindowActive(form1.get()); }

    // Closing the main window asks the application to exit, and from then on
    // every modal window would close at once; running the application loop
    // for a moment clears that request for the next test.
    static void forgetEarlierExit()
    {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    ~AppWindows()
    {
        Form3 = nullptr;
        Form2 = nullptr;
        Form1 = nullptr;
    }
};
