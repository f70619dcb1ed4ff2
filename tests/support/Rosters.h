#pragma once
// Large rosters for tests and benchmarks: a database in folder with n employees
// ("Employee 000", ..., position "Crew"), each working eight hours every day
// from a start between 6 and 2 o'clock (at startMinute past the hour), so that
// (from nine employees on) every day's axis spans 6 AM to 10 PM.
// Header only: its users link the store.

#include "platform/db/Database.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <QString>
#include <QTime>

namespace testsupport {

inline void fillRoster(const QString &folder, int employees, int startMinute = 0)
{
    store::createDatabase(store::databasePath(folder), false);
    platform::db::Connection db;
    db.Open(store::connectionString(folder));
    for (int i = 0; i < employees; ++i)
        store::addEmployee(db, QStringLiteral("Employee %1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("Crew"));
    const auto roster = store::loadRoster(db);
    for (int day = 0; day < store::kDays; ++day) {
        for (std::size_t i = 0; i < roster.size(); ++i) {
            const QTime start(6 + static_cast<int>((i + day) % 9), startMinute);
            store::addSchedule(db, day, roster[i].id, start.toString(QStringLiteral("HH:mm:ss")),
                               start.addSecs(8 * 3600).toString(QStringLiteral("HH:mm:ss")));
        }
    }
    db.Close();
}

} // namespace testsupport
