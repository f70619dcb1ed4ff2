#pragma once
// The Week Grid window's menu bar, which makes the grid the planner's desk:
// Week (Weeks..., Save Week As..., Open As Next Week), Plan (Staffing Needs...,
// Availability and Rules..., Time Off..., Propose Week...) and Print (Week
// Table..., Export Week Table..., Grid..., Export Grid..., Sheet), each with its
// shortcut shown. The actions are those of the main window's menus; the week
// table is drawing/'s.

#include <QString>

class QMenuBar;

namespace session {
class WorkSession;
}

namespace app {


class WeekGridWindow;

// The name of the main window's own action that prints the weekly sheet as its
// preview's Print does; the bar's "Sheet" triggers it.
inline const QString kPrintSheetAction = QStringLiteral("actPrintSheet");

QMenuBar *weekGridMenuBar(session::WorkSession &session, WeekGridWindow &window);

} // namespace app
