#pragma once
// Reading the rows of the planning layer's CSV files: each field's reading
// refuses a bad value with the file and the line (store::CsvError).

#include "store/CsvExchange.h"

#include <functional>

namespace planning {

// Reads one file's rows when it is present; each row's reading and saving under
// its file and line (a Refusal becomes the row's CsvError).
void eachRow(const QDir &folder, const QString &name, const QStringList &columns,
             const std::function<void(const store::CsvRecord &, const QString &path)> &take);
int dayOf(const store::CsvRecord &row, int field, const QString &path);
int minutesOf(const store::CsvRecord &row, int field, const QString &path);
// The new id of the employee of employees.csv that the row's field names.
qint64 employeeOf(const store::CsvRecord &row, const QString &path, const QHash<qint64, qint64> &newIds,
                  int field = 0);

} // namespace planning
