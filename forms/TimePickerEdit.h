// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimeEdit>

// The alarm time field, worked section by section as a Windows time picker
// is: a click selects the hours, minutes or seconds under it, typed digits
// fill that section and go on to the next, Left and Right step between the
// sections, Up and Down change the selected one and wrap within it, and Tab
// leaves the field like any other control.
class TimePickerEdit : public QTimeEdit
{
public:
    explicit TimePickerEdit(QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The section a caret at this place in the text stands in: the one the
    // caret touches, the one on its right where it sits after a separator.
    int sectionIndexAtCaret(int caret) const;
    void selectSection(int index);
};
