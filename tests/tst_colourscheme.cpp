// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AppWindows.h"

#include "forms/FormLook.h"
#include "forms/TimePickerEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTest>

#include <cmath>

// The fields and captions the windows give a ground of their own keep their
// designed text on it under any colour scheme: here a dark one, as qt6ct's
// "darker" gives, whose light text would vanish on the light fields.
class ColourSchemeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyGroundKeepsItsDesignedText();

private:
    // The palette belongs to the whole application, so it is kept here for cleanupTestCase to put
    // back.
    QPalette FSchemeBefore;
};

namespace {

QPalette darkScheme()
{
    // The constructor derives a full palette from this one colour; the roles set below without a
    // group apply to the active, inactive and disabled groups alike.
    QPalette dark(QColor(0x30, 0x30, 0x30));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xE0, 0xE0, 0xE0));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    return dark;
}

// WCAG's relative luminance and contrast ratio; 4.5 is its floor for text.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve of a channel in 0 to 1, since the weights below hold for linear light
    // only.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // Putting the lighter colour on top makes the order of the arguments irrelevant, and the 0.05
    // keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

void ColourSchemeTest::initTestCase()
{
    FSchemeBefore = QApplication::palette();
    // A fixed style keeps the desktop's own from deciding the outcome; the application takes
    // ownership of it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Set before the test creates its windows, so that they start out under the dark scheme as
    // they would on such a desktop.
    QApplication::setPalette(darkScheme());
}

void ColourSchemeTest::cleanupTestCase()
{
    QApplication::setPalette(FSchemeBefore);
}

void ColourSchemeTest::everyGroundKeepsItsDesignedText()
{
    AppWindows app;
    const TForm1 *form = app.form1.get();
    struct Case
    {
        const char *name;
        const QWidget *widget;
        // Entry fields paint their ground with Base and their text with Text, while labels, the
        // group box and radio buttons use Window and WindowText, so each case names its own pair.
        QPalette::ColorRole groundRole;
        QPalette::ColorRole textRole;
        QColor ground;
        QColor text;
    };
    const QColor black(Qt::black), white(Qt::white);
    const Case cases[] = {
        {"Edit1", form->Edit1, QPalette::Base, QPalette::Text, white, black},
        {"Edit2", form->Edit2, QPalette::Base, QPalette::Text, FormLook::Lime, black},
        {"TimePicker", form->TimePicker, QPalette::Base, QPalette::Text, FormLook::Yellow, black},
        {"Pliklbl", form->Pliklbl, QPalette::Window, QPalette::WindowText, FormLook::Maroon, FormLook::Yellow},
        {"Notkalbl", form->Notkalbl, QPalette::Window, QPalette::WindowText, FormLook::Maroon, FormLook::Lime},
        {"GroupBox1", form->GroupBox1, QPalette::Window, QPalette::WindowText, FormLook::Maroon, FormLook::Yellow},
        {"Label1", form->Label1, QPalette::Window, QPalette::WindowText, FormLook::Maroon, FormLook::Yellow},
        {"RadioButton1", form->RadioButton1, QPalette::Window, QPalette::WindowText, FormLook::Maroon, FormLook::Yellow},
        {"RadioButton2", form->RadioButton2, QPalette::Window, QPalette::WindowText, FormLook::Maroon, FormLook::Yellow},
        {"Form2.Memo1", Form2->Memo1, QPalette::Base, QPalette::Text, FormLook::Maroon, FormLook::Yellow},
    };
    // The main window is drawn disabled while the reminder is up.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const Case &c : cases) {
            // The widget's palette is its own colours laid over the inherited ones, so a role the
            // form left unset shows up here as the scheme's colour.
            const QPalette colours = c.widget->palette();
            const QColor ground = colours.color(group, c.groundRole);
            const QColor text = colours.color(group, c.textRole);
            // One loop covers many widgets and groups, so the failure message has to say which one
            // broke and with what colours.
            const QByteArray where = QByteArray(c.name) + " in colour group " + QByteArray::number(group) + ": "
                                     + text.name().toLatin1() + " on " + ground.name().toLatin1();
            // An exact match catches a scheme colour that got through even where it would still be
            // readable.
            QVERIFY2(ground == c.ground && text == c.text, where.constData());
            // This judges the designed pair itself: a match with the table is not enough if the
            // two colours are too close to read.
            QVERIFY2(contrast(ground, text) >= 4.5, where.constData());
        }
    }
}

QTEST_MAIN(ColourSchemeTest)
#include "tst_colourscheme.moc"
