#pragma once
// The benchmark rosters: n employees, each working eight hours a day from a
// start between 6 AM and 1 PM, so the axis spans 6 AM to 9 PM.

#include "platform/db/Database.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <QString>
#include <QTime>

namespace bench {

inline void fillRoster(const QString &folder, int employees)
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
            const QTime start(6 + static_cast<int>((i + day) % 8), 0);
            store::addSchedule(db, day, roster[i].id, start.toString(QStringLiteral("HH:mm:ss")),
                               start.addSecs(8 * 3600).toString(QStringLiteral("HH:mm:ss")));
        }
    }
    db.Close();
}

} // namespace bench
