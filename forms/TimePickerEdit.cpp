// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/TimePickerEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>

TimePickerEdit::TimePickerEdit(QWidget *parent) : QTimeEdit(parent)
{
    // Up on 59 seconds gives 00 and leaves the minutes as they are.
    setWrapping(true);
    // The text's own mouse handling would place a caret or drag a selection
    // across sections; the field takes the clicks itself.
    lineEdit()->installEventFilter(this);
}

int TimePickerEdit::secondOfDay() const
{
    return time().msecsSinceStartOfDay() / 1000;
}

void TimePickerEdit::setSecondOfDay(int second)
{
    setTime(QTime(0, 0).addSecs(std::clamp(second, firstSecondOfDay(), lastSecondOfDay())));
}

bool TimePickerEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != lineEdit())
        return QTimeEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        selectSection(sectionIndexAtCaret(lineEdit()->cursorPositionAt(mouse->position().toPoint())));
        return true;
    }
    case QEvent::MouseMove:
        return static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton;
    default:
        return false;
    }
}

void TimePickerEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        selectSection(currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QTimeEdit::keyPressEvent(event);
}

bool TimePickerEdit::focusNextPrevChild(bool next)
{
    // QDateTimeEdit walks its sections on Tab; here Tab goes to the next control.
    return QWidget::focusNextPrevChild(next);
}

int TimePickerEdit::sectionIndexAtCaret(int caret) const
{
    const QString shown = text().left(caret);
    const auto separators = std::count_if(shown.begin(), shown.end(),
                                          [](QChar c) { return !c.isDigit(); });
    return int(separators);
}

void TimePickerEdit::selectSection(int index)
{
    index = std::clamp(index, 0, sectionCount() - 1);
    setCurrentSectionIndex(index);
    setSelectedSection(sectionAt(index));
}
