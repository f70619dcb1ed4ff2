#pragma once
// The roster and the week's shifts as two CSV files in one folder, for
// spreadsheets and other programs: employees.csv (id, name, position) and
// shifts.csv (day, employee id, name, time in, time out as HH:MM).

#include "store/Csv.h"
#include "store/ShiftDatabase.h"

#include <QString>

namespace store {

inline const QString kEmployeesCsv = QStringLiteral("employees.csv");
inline const QString kShiftsCsv = QStringLiteral("shifts.csv");

struct ExchangeCounts {
    int employees = 0;
    int shifts = 0;
};

// Writes both files into folder (made when missing), each replaced whole or not
// at all. Shifts come day by day in start-time order; the name in shifts.csv is
// for people reading the file.
ExchangeCounts exportCsv(platform::db::Connection &db, const QString &folder);

// Adds the roster of employees.csv under new ids and the shifts of shifts.csv to
// them (matched by the file's employee ids), through Add Schedule's rule, in one
// transaction. A bad row (unknown day, bad time, missing column, unknown
// employee, a shift touching another of the same employee and day) raises
// CsvError naming its file and line, and nothing is imported.
ExchangeCounts importCsv(platform::db::Connection &db, const QString &folder);

} // namespace store
