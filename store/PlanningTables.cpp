/*
 * Finds tables by name, temporary ones included, and clears one employee's rows from whichever
 * planning tables exist.
 */
#include "store/PlanningTables.h"

#include "store/Preferences.h"

namespace store {

using platform::db::Connection;
using platform::db::Recordset;

bool tableExists(Connection &db, const QString &table)
{
    // ?1 is bound once and used in both halves; collate nocase makes "TBLRULES" find tblRules.
    Recordset rs;
    // Also a temporary table that stands in front of the file's (planstore/SavedWeekView.h).
    rs.Open({QStringLiteral("select 1 from sqlite_master where type='table' and name=?1 collate nocase union all "
                            "select 1 from sqlite_temp_master where type='table' and name=?1 collate nocase"),
             {table}},
            db);
    const bool found = !rs.EOF_();
    rs.Close();
    return found;
}

void deleteEmployeePlanning(Connection &db, qint64 employeeId)
{
    // A delete on a table that does not exist fails in SQLite, so each table is tested first.
    for (const QString &table : {kAvailabilityTable, kRulesTable, kPreferenceTable}) {
        if (tableExists(db, table))
            db.Execute({QStringLiteral("delete from %1 where fldempid=?").arg(table), {employeeId}});
    }
}

} // namespace store
