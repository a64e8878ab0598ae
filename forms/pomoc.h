// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPlainTextEdit;

// The help window: the fixed help text, at the top right of the desktop.
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    TForm3();

    QPlainTextEdit *Memo1;

    void FormShow();
    // Returns true when the key was taken.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TForm3 *Form3;
