/*
 * Carries out the week grid's edits directly on the form's database through store functions. Each
 * edit runs inside change(), which traps errors, turns a store::StepRefused into its description,
 * and then lists the schedules again on Form1. Edits that store something push one step onto the
 * form's undo history. That step holds the records as stored, with the ids the inserts received.
 */
#include "app/WeekGridEdits.h"

#include "app/Form1.h"
#include "platform/ErrorTrap.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/ShiftSteps.h"
#include "store/WeekTools.h"

namespace app {

namespace {

// Returned as the refusal when addScheduleIfFree reports an overlap.
const QString kOverlap = QStringLiteral("Schedule already exists.");

store::ShiftRecord recordOf(const planning::WeekShift &shift)
{
    return {shift.day, shift.id, shift.employeeId, planning::timeOfMinutes(shift.timeIn),
            planning::timeOfMinutes(shift.timeOut)};
}

// Runs a change under the window's error report; a step refused says why.
QString change(Form1 &form, const char *where, const std::function<QString()> &work)
{
    // Reports are tagged by the edit, such as "WeekGrid.addShift".
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("WeekGrid.%1").arg(QLatin1String(where)));
    QString refusal;
    trap(100, [&] {
        // A refusal is caught here, inside the trapped step, so it comes back as text rather than
        // as an error report.
        try {
            refusal = work();
        } catch (const store::StepRefused &refused) {
            refusal = refused.description();
        }
    });
    // The relisting is its own trapped step after the work, so the views follow whatever the work
    // left stored.
    trap(101, [&] { form.listSchedules(); });
    return refusal;
}

} // namespace

QString addGridShift(Form1 &form, const planning::WeekShift &shift)
{
    return change(form, "addShift", [&] {
        const store::ShiftRecord record = recordOf(shift);
        const auto added = store::addScheduleIfFree(form.dbConnection(), shift.day, shift.employeeId,
                                                    platform::storageTimeText(record.timeIn),
                                                    platform::storageTimeText(record.timeOut));
        if (added == store::AddScheduleResult::Overlaps)
            return kOverlap;
        if (added == store::AddScheduleResult::NoSuchEmployee)
            return QStringLiteral("The employee was deleted meanwhile.");
        store::ShiftRecord stored = record;
        // The id is read right after the insert, before anything else is inserted on the
        // connection, so undo can remove exactly this row.
        stored.id = form.dbConnection().lastInsertId();
        form.undoHistory().push(store::shiftsAdded(QStringLiteral("Add Schedule"), {stored}));
        return QString();
    });
}

QString moveGridShift(Form1 &form, const QString &action, GridShift shift, const planning::WeekShift &to)
{
    return change(form, "moveShift", [&] {
        // The stored shift is read again, so undo restores what is stored now rather than the
        // grid's copy, which may be stale.
        const auto before = store::shiftRecord(form.dbConnection(), shift.day, shift.id);
        if (!before)
            return QStringLiteral("The shift was deleted meanwhile.");
        // Undo is given the record moveShift returns, because that record can differ from the one
        // asked for, for instance in its id.
        const store::ShiftRecord after = store::moveShift(form.dbConnection(), *before, recordOf(to));
        form.undoHistory().push(store::shiftMoved(action, *before, after));
        return QString();
    });
}

void deleteGridShift(Form1 &form, GridShift shift)
{
    change(form, "deleteShift", [&] {
        // A shift that is already gone gives no undo step and no refusal.
        if (auto taken = store::takeSchedule(form.dbConnection(), shift.day, shift.id))
            form.undoHistory().push(store::shiftsRemoved(QStringLiteral("Delete Schedule"), {*taken}));
        return QString();
    });
}

QString copyGridShift(Form1 &form, const planning::WeekShift &shift, const std::vector<int> &days)
{
    QStringList skipped; // the days
    std::vector<store::ShiftRecord> added;
    const QString refusal = change(form, "copyShift", [&] {
        platform::db::Connection &db = form.dbConnection();
        // All copies go in one transaction. A day that would overlap is skipped rather than ending
        // the loop.
        platform::db::inTransaction(db, [&] {
            for (int day : days) {
                store::ShiftRecord copy = recordOf(shift);
                copy.day = day;
                if (!store::addScheduleUnlessOverlapping(db, day, copy.employeeId, copy.timeIn, copy.timeOut)) {
                    skipped << store::dayName(day);
                    continue;
                }
                copy.id = db.lastInsertId();
                added.push_back(copy);
            }
        });
        // All the copies become a single undo step, and there is none when nothing was copied.
        if (!added.empty())
            form.undoHistory().push(store::shiftsAdded(QStringLiteral("Copy to Days"), added));
        return QString();
    });
    if (!refusal.isEmpty())
        return refusal;
    // With no skipped days the last part is empty. With one skipped day it reads " (" followed by
    // that day's name and ")".
    return QStringLiteral("%1 copied, %2 skipped as overlapping%3.")
        .arg(store::counted(int(added.size()), "shift"))
        .arg(skipped.size())
        .arg(skipped.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(skipped.join(QStringLiteral(", "))));
}

} // namespace app
