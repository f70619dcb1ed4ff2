#pragma once
// The undo steps of the planning data (store/UndoHistory.h): a need added,
// changed or deleted, an employee's availability and rules saved, and their
// part of Delete Employee's undo. Needs come back under their own ids; a step
// whose rows are no longer as it left them is refused (store::StepRefused).

#include "planning/WeekStore.h"
#include "store/UndoHistory.h"

namespace planning {

// Each need as stored (WeekStore's before and after).
store::UndoStep needAdded(Need need);
store::UndoStep needChanged(Need before, Need after);
store::UndoStep needDeleted(Need need);
// "Availability and Rules" of the employee: before and after as stored.
store::UndoStep planSaved(qint64 employeeId, const QString &name, StoredPlan before, StoredPlan after);

// Makes Delete Employee's undo bring back the employee's availability and rules.
// Called once at start-up by every program that offers that undo; later calls
// change nothing.
void keepPlanInEmployeeUndo();

} // namespace planning
