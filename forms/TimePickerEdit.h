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
    Q_OBJECT
    // What screen readers are given as the field's value, which they can
    // only take as a number: the second of the day, of 0 to 86399, beside
    // the shown time they read as its text.
    Q_PROPERTY(int value READ secondOfDay WRITE setSecondOfDay)
    Q_PROPERTY(int minimum READ firstSecondOfDay CONSTANT)
    Q_PROPERTY(int maximum READ lastSecondOfDay CONSTANT)
    Q_PROPERTY(int stepSize READ oneSecond CONSTANT)

public:
    explicit TimePickerEdit(QWidget *parent);

    int secondOfDay() const;
    void setSecondOfDay(int second);
    static int firstSecondOfDay() { return 0; }
    static int lastSecondOfDay() { return 24 * 60 * 60 - 1; }
    static int oneSecond() { return 1; }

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
