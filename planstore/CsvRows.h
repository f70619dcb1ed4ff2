#pragma once
// Reading the rows of the planning layer's CSV files: each field's reading
// refuses a bad value with the file and the line (store::CsvError).

#include "store/CsvExchange.h"

#include <functional>

namespace planning {

// The largest of these files that is read: a file's rows are held while they are
// checked (about 20 times the file in memory), and 4 MiB is some 150,000 needs.
constexpr qint64 kLargestPlanningFile = 4 * 1024 * 1024;

// Reads one file's rows when it is present (at most kLargestPlanningFile); each
// row's reading and saving under its file and line (a Refusal becomes the row's CsvError).
void eachRow(const QDir &folder, const QString &name, const QStringList &columns,
             const std::function<void(const store::CsvRecord &, const QString &path)> &take);
int dayOf(const store::CsvRecord &row, int field, const QString &path);
int minutesOf(const store::CsvRecord &row, int field, const QString &path);
// The new id of the employee of employees.csv that the row's field names.
qint64 employeeOf(const store::CsvRecord &row, const QString &path, const QHash<qint64, qint64> &newIds,
                  int field = 0);

} // namespace planning
