/*
 * Builds a private database whose working week is a saved week: make loads the saved week first
 * and returns nullptr when there is none, then writes a consistent copy of the database into a new
 * temporary folder and opens it. It then writes the saved employees' names into the copy and opens
 * the saved week there as the working week. The returned object owns both the folder and the
 * connection to the copy.
 */
#include "planstore/SavedWeekCopy.h"

#include "planstore/SavedWeeks.h"
#include "platform/Services.h"
#include "platform/db/Transaction.h"
#include "store/ShiftDatabase.h"

namespace planning {

std::unique_ptr<SavedWeekCopy> SavedWeekCopy::make(platform::db::Connection &db, QDate date)
{
    const std::optional<SavedWeek> week = loadSavedWeek(db, date);
    if (!week)
        return nullptr;
    std::unique_ptr<SavedWeekCopy> copy(new SavedWeekCopy);
    copy->m_folder = std::make_unique<QTemporaryDir>(platform::temporaryFolder() + QStringLiteral("/shiftsched-XXXXXX"));
    if (!copy->m_folder->isValid())
        throw platform::Error(QStringLiteral("cannot make a folder for a copy of the database: %1")
                                  .arg(copy->m_folder->errorString()));
    // VACUUM INTO reads a read-only database as well, and writes one consistent copy.
    const QString path = store::databasePath(copy->m_folder->path());
    db.Execute({QStringLiteral("VACUUM INTO ?"), {path}});
    copy->m_db.Open(store::connectionString(copy->m_folder->path()));
    platform::db::inTransaction(copy->m_db, [&] {
        for (const SavedShift &shift : week->shifts) {
            // insert or replace brings back employees deleted since the save and puts the names
            // the week saved over today's; shifts with no id are skipped.
            if (shift.employeeId > 0)
                copy->m_db.Execute({QStringLiteral("insert or replace into tblEmployee (fldid,fldname,fldposition) "
                                                   "values (?,?,?)"),
                                    {shift.employeeId, shift.name, shift.position}});
        }
    });
    // discard is true, so any unsaved changes in the copy's own working week never block the open;
    // no other date is given, so the week keeps its saved Monday.
    openWeek(copy->m_db, week->monday, std::nullopt, true);
    return copy;
}

} // namespace planning
