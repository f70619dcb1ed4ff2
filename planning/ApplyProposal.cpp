/*
 * Adds a proposal's shifts inside a single transaction and commits only when every shift is
 * accepted. A shift is refused when its employee is not on the current roster or when the store's
 * overlap check rejects it. shiftText formats one shift for messages.
 */
#include "planning/ApplyProposal.h"

#include "platform/db/Transaction.h"
#include "store/WeekTools.h"

#include <QSet>

namespace planning {

ApplyResult applyProposal(platform::db::Connection &db, const std::vector<ProposedShift> &shifts)
{
    ApplyResult result;
    // The transaction is opened before the roster is read, so the check and every insert run
    // inside it.
    platform::db::Transaction transaction(db);
    QSet<qint64> onRoster;
    for (const store::Employee &employee : store::loadRoster(db))
        onRoster.insert(employee.id);
    for (const ProposedShift &shift : shifts) {
        // Minutes from midnight become a clock time: 545 gives 9:05.
        const QTime in(shift.timeIn / 60, shift.timeIn % 60), out(shift.timeOut / 60, shift.timeOut % 60);
        if (onRoster.contains(shift.employeeId)
            && store::addScheduleUnlessOverlapping(db, shift.day, shift.employeeId, in, out))
            result.added.push_back({shift.day, db.lastInsertId(), shift.employeeId, in, out});
        else
            result.refused.push_back(shift);
    }
    // Every shift is still tried after a refusal, so refused lists every shift that no longer
    // fits.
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

} // namespace planning
