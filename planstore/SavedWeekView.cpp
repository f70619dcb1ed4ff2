/*
 * Shows a saved week through the working week's readers without writing to the database file. make
 * reads the saved week inside one read transaction, then creates temporary tables and views with
 * the working week's names. It fills them with today's roster (with the saved names and ids laid
 * over it), the saved shifts and needs, and a state row dated with the saved Monday. Unqualified
 * names resolve to the temp schema first in SQLite, so readers see these rows while the view
 * lives. The destructor drops the views and then the tables, which uncovers the working week
 * again.
 */
#include "planstore/SavedWeekView.h"

#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/PlanningTables.h"
#include "store/ShiftDatabase.h"

#include <QHash>

namespace planning {

using platform::db::Connection;

namespace {

// The tables and views a working week is read from, in the shapes the readers
// expect (a time column's declared type TIME makes it read as a time).
QStringList overlaySchema()
{
    // tblWeekState keeps the real table's column names, but without its check on fldkey.
    QStringList statements{
        QStringLiteral("CREATE TEMP TABLE tblEmployee (fldid INTEGER PRIMARY KEY, fldname TEXT, fldposition TEXT)"),
        QStringLiteral("CREATE TEMP TABLE tblNeed (fldid INTEGER PRIMARY KEY, fldday INTEGER, fldposition TEXT, "
                       "fldfrom INTEGER, fldto INTEGER, fldcount INTEGER)"),
        QStringLiteral("CREATE TEMP TABLE tblWeekState (fldkey INTEGER PRIMARY KEY, fldmonday TEXT, fldfingerprint TEXT)")};
    for (int day = 0; day < store::kDays; ++day) {
        statements << QStringLiteral("CREATE TEMP TABLE %1 (fldid INTEGER PRIMARY KEY, fldempid INTEGER, "
                                     "fldtimein TIME, fldtimeout TIME)")
                          .arg(store::dayTableName(day));
        // Each day's view joins the day's shifts to the overlay's employees, so a shift whose
        // employee has no row in temp.tblEmployee is not shown.
        statements << QStringLiteral("CREATE TEMP VIEW %1 AS SELECT a.fldid, a.fldempid, a.fldtimein, a.fldtimeout, "
                                     "b.fldname, b.fldposition FROM %2 a INNER JOIN tblEmployee b "
                                     "ON a.fldempid = b.fldid ORDER BY a.fldtimein, a.fldid")
                          .arg(store::dayQueryName(day), store::dayTableName(day));
    }
    return statements;
}

QStringList overlayNames()
{
    // Only tables are listed here; drop removes the day views separately and before these.
    QStringList names{QStringLiteral("tblEmployee"), QStringLiteral("tblNeed"), QStringLiteral("tblWeekState")};
    for (int day = 0; day < store::kDays; ++day)
        names << store::dayTableName(day);
    return names;
}

} // namespace

std::unique_ptr<SavedWeekView> SavedWeekView::make(Connection &db, QDate date)
{
    // Temporary tables live in memory: no temporary folder is needed, none is left.
    db.Execute({QStringLiteral("PRAGMA temp_store=MEMORY"), {}});
    // The view exists before any temporary table is made, so an early return or a throw destroys
    // it, and drop removes whatever part of the overlay was already created.
    std::unique_ptr<SavedWeekView> view(new SavedWeekView(db));
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    const std::optional<SavedWeek> week = readSavedWeek(db, StoredWeekKey{dateText(mondayOf(date))});
    if (!week)
        return nullptr;
    // Keyed by id: a saved shift's entry replaces the roster's entry for the same id, so the saved
    // name and position win. A saved employee missing from today's roster is still added.
    QHash<qint64, store::Employee> employees;
    for (const store::Employee &employee : store::loadRoster(db))
        employees.insert(employee.id, employee);
    for (const SavedShift &shift : week->shifts) {
        if (shift.employeeId > 0)
            employees.insert(shift.employeeId, {shift.employeeId, shift.name, shift.position});
    }
    for (const QString &statement : overlaySchema())
        db.Execute({statement, {}});
    // Each id appears once in the hash, so the primary key of temp.tblEmployee never sees a
    // duplicate.
    for (const store::Employee &employee : std::as_const(employees))
        db.Execute({QStringLiteral("insert into temp.tblEmployee (fldid,fldname,fldposition) values (?,?,?)"),
                    {employee.id, employee.name, employee.position}});
    for (const SavedShift &shift : week->shifts) {
        if (shift.employeeId > 0) // one known by name only has no row to stand in
            db.Execute({QStringLiteral("insert into temp.%1 (fldempid,fldtimein,fldtimeout) values (?,?,?)")
                            .arg(store::dayTableName(shift.day)),
                        {shift.employeeId, platform::storageTimeText(shift.timeIn),
                         platform::storageTimeText(shift.timeOut)}});
    }
    for (const Need &need : week->needs)
        db.Execute({QStringLiteral("insert into temp.tblNeed (fldday,fldposition,fldfrom,fldto,fldcount) "
                                   "values (?,?,?,?,?)"),
                    {need.day, need.position, need.from, need.to, need.count}});
    // The single state row has key 1, the saved Monday and an empty fingerprint.
    db.Execute({QStringLiteral("insert into temp.tblWeekState (fldkey,fldmonday,fldfingerprint) values (1,?,'')"),
                {dateText(week->monday)}});
    // The overlay is complete only after every insert above has succeeded.
    snapshot.commit();
    return view;
}

SavedWeekView::~SavedWeekView() { drop(); }

// Each statement is tried on its own and its error is swallowed, so one failure never stops the
// remaining drops and nothing escapes the destructor.
void SavedWeekView::drop() noexcept
{
    for (int day = 0; day < store::kDays; ++day) {
        try {
            m_db.Execute({QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(store::dayQueryName(day)), {}});
        } catch (const platform::db::DatabaseError &) {
            // The connection is going away with its temporary tables.
        }
    }
    for (const QString &table : overlayNames()) {
        try {
            m_db.Execute({QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(table), {}});
        } catch (const platform::db::DatabaseError &) {
        }
    }
}

} // namespace planning
