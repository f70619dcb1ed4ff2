/*
 * Applies a proposal's shifts inside one transaction, re-reading the week in it and judging each
 * shift against the stored shifts plus the proposal's earlier shifts. It commits only when no
 * shift is refused, so the caller gets either every shift stored or none. shiftText and
 * refusalText turn a shift and its broken rule into the sentences shown to the manager.
 */
#include "planstore/ApplyProposal.h"

#include "planning/ProposalReport.h"
#include "planstore/WeekStore.h"
#include "platform/db/Transaction.h"
#include "store/WeekTools.h"

namespace planning {

ApplyResult applyProposal(platform::db::Connection &db, const std::vector<ProposedShift> &shifts)
{
    ApplyResult result;
    platform::db::Transaction transaction(db);
    Week week = readWeek(db);
    for (const ProposedShift &shift : shifts) {
        // Looks up the shift's employee by id in the freshly read week; an employee deleted since
        // the proposal was made is refused instead of checked.
        const auto plan = std::find_if(week.employees.begin(), week.employees.end(),
                                       [&](const EmployeePlan &e) { return e.employee.id == shift.employeeId; });
        if (plan == week.employees.end()) {
            result.refused.push_back({shift, QStringLiteral("No longer on the roster.")});
            continue;
        }
        // A rule the week breaks with the shift and not without it: what the
        // stored shifts break already may stay, never grow.
        const QStringList before = ruleBreaks(*plan, week.shifts);
        // The shift joins the in-memory week so the proposal's later shifts are checked against it
        // as well.
        week.shifts.push_back({0, shift.employeeId, shift.day, shift.timeIn, shift.timeOut});
        const QStringList after = ruleBreaks(*plan, week.shifts);
        // Takes the first rule sentence that appears only after the shift is added, comparing
        // whole sentences, so breaks already in the stored week don't refuse it.
        const auto added = std::find_if(after.begin(), after.end(), [&](const QString &rule) { return !before.contains(rule); });
        // Minutes since midnight become clock times, e.g. 570 gives 09:30.
        const QTime in(shift.timeIn / 60, shift.timeIn % 60), out(shift.timeOut / 60, shift.timeOut % 60);
        if (added != after.end())
            result.refused.push_back({shift, *added});
        else if (store::addScheduleUnlessOverlapping(db, shift.day, shift.employeeId, in, out))
            result.added.push_back({shift.day, db.lastInsertId(), shift.employeeId, in, out});
        else
            result.refused.push_back({shift, QStringLiteral("It overlaps a shift of the same employee.")});
    }
    // A single refusal anywhere drops the whole apply.
    if (result.applied())
        transaction.commit();
    else
        result.added.clear(); // the transaction rolls back: nothing added
    return result;
}

QString shiftText(const ProposedShift &shift)
{
    return QStringLiteral("%1, %2, %3 to %4")
        .arg(store::dayName(shift.day), shift.name, clockText(shift.timeIn), clockText(shift.timeOut));
}

QString refusalText(const RefusedShift &refused) { return shiftText(refused.shift) + QStringLiteral(": ") + refused.rule; }

} // namespace planning
