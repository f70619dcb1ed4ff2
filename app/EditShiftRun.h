#pragma once
// "Edit Shift" of one stored shift: its dialog, saved through the session's
// editing service; the day list's menu and the week grid open it alike.

#include <QtGlobal>

class QWidget;

namespace session {
class WorkSession;
}

namespace app {

// Shows the dialog of the day's shift shiftId over parent (nothing when another
// window took it meanwhile).
void editShiftInDialog(session::WorkSession &session, int day, qint64 shiftId, QWidget *parent);

} // namespace app
