#pragma once
// The undo steps of the planning data (store/UndoHistory.h): a need added,
// changed or deleted, an employee's availability and rules saved, and their
// part of Delete Employee's undo. Needs come back under their own ids; a step
// whose rows are no longer as it left them is refused (store::StepRefused).

#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "store/ShiftSteps.h"

namespace planning {

// Each need as stored (WeekStore's before and after).
store::UndoStep needAdded(Need need);
// Several needs added at once ("Add Need" over several days, "Copy Day's Needs"): one step.
store::UndoStep needsAdded(const QString &action, std::vector<Need> needs);
store::UndoStep needChanged(Need before, Need after);
store::UndoStep needDeleted(Need need);
// "Availability and Rules" of the employee: before and after as stored.
store::UndoStep planSaved(qint64 employeeId, const QString &name, StoredPlan before, StoredPlan after);

// A saved week opened: the working week before and after. Refused when the
// working week changed meanwhile, or an employee it brings back was deleted.
store::UndoStep weekOpened(WorkingWeek before, WorkingWeek after);
// A period of time off added or deleted, as stored.
store::UndoStep timeOffAdded(TimeOff period);
store::UndoStep timeOffDeleted(TimeOff period);

// The employee's availability and rules, as Delete Employee's undo brings them back.
store::EmployeePart employeePlanPart();

} // namespace planning
