#pragma once
// "Edit Shift" of one stored shift: its dialog, saved through the overlap rule
// as one undo step; the day list's menu and the week grid open it alike.

#include <QtGlobal>

class QWidget;

namespace app {

class Form1;

// Shows the dialog of the day's shift shiftId (nothing when another window took
// it meanwhile) and lists the day's shifts again. The dialog stands over parent,
// the main window when none is given.
void editShiftInDialog(Form1 &form, int day, qint64 shiftId, QWidget *parent = nullptr);

} // namespace app
