// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/pomoc.h"

#include "forms/FormLook.h"

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Shows a help text in a fixed-size dialog that Escape closes. The constructor loads the text once
// into the memo, which fills the window, and makes the dialog the memo's event filter. Each show
// event then moves the window to the right edge of the desktop, and key presses bound for the memo
// pass through FormKeyDown first.
TForm3 *Form3 = nullptr;

namespace {

QString helpText()
{
    QFile text(QStringLiteral(":/help/pomoc.txt"));
    // Built into the program; a build without it shows an empty memo.
    if (!text.open(QIODevice::ReadOnly))
        return {};
    QString lines = QString::fromUtf8(text.readAll());
    // The file's final newline ends its last line; in the memo it would
    // start one more, empty.
    if (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    // A text of "a\nb\n" comes back as "a\nb": two lines in the memo, not three.
    return lines;
}

} // namespace

TForm3::TForm3()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Pomoc"));
    setFixedSize(588, 264);
    FormLook::setBackground(this, palette().color(QPalette::Button));
    setFont(FormLook::designFont(QStringLiteral("MS Sans Serif"), 11, false));
    const QString hint = QStringLiteral("<ESC> - zamyka to okno");
    setToolTip(hint);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setAccessibleName(QStringLiteral("Tekst pomocy"));
    Memo1->setFont(FormLook::designFont(QStringLiteral("MS Sans Serif"), 11, true));
    Memo1->setPlainText(helpText());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setToolTip(hint);
    // The window sees the keys before the memo does.
    Memo1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

void TForm3::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm3::FormShow()
{
    const QRect desktop = FormLook::desktopRect();
    FormLook::placeAtRightEdge(this, desktop.top());
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // True keeps the key from the memo; false lets it through, so the memo still scrolls by
        // keyboard.
        return FormKeyDown(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

// The modifiers are ignored: Escape with Shift held closes the window too.
bool TForm3::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    close();
    return true;
}
