// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Answers the modal windows a test's code opens: every message box is noted
// and closed with OK; other modal windows go to onOtherModal.
class ModalWatcher : public QObject
{
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QWidget *owner;
        int width;
    };

    QList<Box> boxes;
    std::function<void(QWidget *)> onOtherModal;

    ModalWatcher()
    {
        FPoll.setInterval(5);
        connect(&FPoll, &QTimer::timeout, this, &ModalWatcher::answer);
        FPoll.start();
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes.append({box->icon(), box->windowTitle(), box->text(), box->parentWidget(), box->width()});
            box->button(QMessageBox::Ok)->click();
        } else if (onOtherModal) {
            onOtherModal(modal);
        }
    }

    QTimer FPoll;
};
