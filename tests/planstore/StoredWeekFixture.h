#pragma once
// A database with a saved week (2026-12-07: Ann's Monday night 22:00-06:00, Bo's
// Tuesday 09:00-17:00, a need for a cook on Monday) and a period of Ann's time
// off, the working week dated with it; and the way another program would change
// the tables: loosened (no constraints, as a table another program made), a row
// changed, a column added or dropped.

#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "tests/support/ProgramFolder.h"

namespace planstoretest {

inline const QDate kMonday(2026, 12, 7);

struct StoredWeek : testsupport::ProgramFolder {
    qint64 ann = 0, bo = 0;

    StoredWeek()
    {
        ann = addEmployee(QStringLiteral("Ann"));
        bo = addEmployee(QStringLiteral("Bo"), QStringLiteral("Waiter"));
        addShift(0, ann, QStringLiteral("22:00"), QStringLiteral("06:00"));
        addShift(1, bo, QStringLiteral("09:00"), QStringLiteral("17:00"));
        planning::addNeed(*db, {0, 0, QStringLiteral("Cook"), 9 * 60, 12 * 60, 2});
        planning::addTimeOff(*db, {0, ann, QDate(2026, 12, 9), QDate(2026, 12, 10), QStringLiteral("Holiday")});
        planning::saveWeek(*db, kMonday, {QStringLiteral("Week 50"), QStringLiteral("Kitchen"), planning::Interval::Hourly},
                           false);
    }

    void run(const QString &sql) { db->Execute({sql, {}}); }

    // The table as another program may have made it: the same rows, no constraints.
    void loosen(const QString &table)
    {
        run(QStringLiteral("create table loose as select * from %1").arg(table));
        run(QStringLiteral("drop table %1").arg(table));
        run(QStringLiteral("alter table loose rename to %1").arg(table));
    }
};

} // namespace planstoretest
