#pragma once
// What every window of the session offers alike: the undo keys (Ctrl+Z, and
// Ctrl+Shift+Z or Ctrl+Y), the step they run with its refusal told, and the
// warnings a click or an edit gives.

#include "platform/Services.h"

class QWidget;

namespace session {
class WorkSession;
}

namespace app {

void addUndoKeys(session::WorkSession &session, QWidget *window);
// One step back or forward; a refused step says why and changes nothing.
void runUndoStep(session::WorkSession &session, bool undo);

// "Schedule already exists. ", titled "Cannot add anymore", and on a line of its
// own the clash when known ("Ana already works Monday ...").
void showOverlapRefusal(platform::Services &services, const QString &clash);
// A warning in plain words for a click that cannot go on (nothing selected).
void showWarning(platform::Services &services, const QString &text);

} // namespace app
