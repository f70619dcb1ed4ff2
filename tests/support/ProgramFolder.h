#pragma once
// A program folder with a fresh shift database beside the fake services, and the
// spreadsheet engine on a running-object table of the test program's own. Header
// only: the tests that include it link the store and the spreadsheet engine.

#include "platform/automation/Runtime.h"
#include "platform/db/Database.h"
#include "platform/spreadsheet/Excel.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "tests/support/FakeServices.h"

#include <QTemporaryDir>
#include <QTime>

#include <memory>

namespace testsupport {

// Once per test program: instances of other programs (or of tests running in
// parallel) stay out of the running-object table, and the engine is registered.
inline void useOwnSpreadsheetEngine()
{
    static QTemporaryDir table;
    automation::Runtime::instance().setTableFolder(table.path());
    excel::registerEngine();
}

struct ProgramFolder {
    TestServices fakes;
    platform::Services &services = fakes.services;
    std::unique_ptr<platform::db::Connection> db;

    explicit ProgramFolder(bool withDatabase = true)
    {
        if (!withDatabase)
            return;
        store::createDatabase(store::databasePath(folder()), false);
        db = std::make_unique<platform::db::Connection>();
        db->Open(store::connectionString(folder()));
    }

    QString folder() const { return fakes.environment.programFolder(); }

    qint64 addEmployee(const QString &name, const QString &position = QStringLiteral("Cook"))
    {
        store::addEmployee(*db, name, position);
        return db->lastInsertId();
    }

    void addShift(int day, qint64 employee, const QString &in, const QString &out)
    {
        store::addSchedule(*db, day, employee, in, out);
    }

    // "employee in-out" per row of the day, as stored (24-hour).
    QStringList day(int dayIndex) const
    {
        const auto hours = [](const platform::db::Value &time) {
            return time.isNull() ? QString() : time.toTime().toString(QStringLiteral("HH:mm"));
        };
        QStringList rows;
        for (const store::ShiftRow &row : store::listDay(*db, dayIndex))
            rows << row.employee + QLatin1Char(' ') + hours(row.timeIn) + QLatin1Char('-') + hours(row.timeOut);
        return rows;
    }
};

} // namespace testsupport
