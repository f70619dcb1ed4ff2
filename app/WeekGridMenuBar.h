#pragma once
// The Week Grid window's menu bar, which makes the grid the planner's desk:
// Week (Weeks..., Save Week As...), Plan (Staffing Needs..., Availability and
// Rules..., Time Off..., Propose Week...) and Print (Week Table..., Export Week
// Table..., Grid..., Export Grid...), each with its shortcut shown. The actions
// are those of the main window's menus; the week table is drawing/'s.

class QMenuBar;

namespace session {
class WorkSession;
}

namespace app {


class WeekGridWindow;

QMenuBar *weekGridMenuBar(session::WorkSession &session, WeekGridWindow &window);

} // namespace app
