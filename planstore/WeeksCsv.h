#pragma once
// The saved weeks and the time off beside the other files of a CSV exchange:
//   weeks.csv        monday, week, department, interval
//   week_shifts.csv  monday, day, employee id, name, position, time in, time out
//   week_needs.csv   monday, day, position, from, to, count
//   timeoff.csv      employee id, from, to, reason
// Dates are YYYY-MM-DD, times HH:MM. A saved shift's employee id is that of
// employees.csv when the employee is still on the roster, else empty: the name
// and position keep them. An import reads the files that are present, in the
// import's transaction; a bad row fails the whole import.

#include "store/CsvExchange.h"

namespace planning {

inline const QString kWeeksCsv = QStringLiteral("weeks.csv");
inline const QString kWeekShiftsCsv = QStringLiteral("week_shifts.csv");
inline const QString kWeekNeedsCsv = QStringLiteral("week_needs.csv");
inline const QString kTimeOffCsv = QStringLiteral("timeoff.csv");

std::vector<std::pair<QString, QByteArray>> writeWeekFiles(platform::db::Connection &db);
void readWeekFiles(platform::db::Connection &db, const QDir &folder, const QHash<qint64, qint64> &newIds);

} // namespace planning
