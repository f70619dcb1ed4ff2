#pragma once
// The roster and the week's shifts as two CSV files in one folder, for
// spreadsheets and other programs: employees.csv (id, name, position) and
// shifts.csv (day, employee id, name, time in, time out as HH:MM).

#include "store/Csv.h"
#include "store/ShiftDatabase.h"

#include <QDir>
#include <QHash>
#include <QString>
#include <QTime>

#include <functional>
#include <utility>
#include <vector>

namespace store {

inline const QString kEmployeesCsv = QStringLiteral("employees.csv");
inline const QString kShiftsCsv = QStringLiteral("shifts.csv");

struct ExchangeCounts {
    int employees = 0;
    int shifts = 0;
};

// More files of the same exchange, kept by a layer above the store. write gives
// their names and contents from the export's own consistent read; read takes
// them within the import's transaction, after the roster and the shifts, with
// the file's employee ids mapped to the new ones, and fails the whole import by
// raising CsvError.
struct CsvExtension {
    std::function<std::vector<std::pair<QString, QByteArray>>(platform::db::Connection &)> write;
    std::function<void(platform::db::Connection &, const QDir &, const QHash<qint64, qint64> &)> read;
};

// A time as the exchange writes it: HH:MM, with the seconds when it has them, so
// nothing is lost on the way back; empty for no time.
QString csvTime(QTime time);

// The rows of a CSV file after its header, which must name exactly the columns
// given; CsvError for a file that does not fit, platform::Error for one that
// cannot be read or is larger than largest.
std::vector<CsvRecord> readCsvFile(const QString &path, const QStringList &columns, qint64 largest = kLargestCsvFile);

// Writes both files into folder (made when missing), each replaced whole or not
// at all. Shifts come day by day in start-time order; the name in shifts.csv is
// for people reading the file.
ExchangeCounts exportCsv(platform::db::Connection &db, const QString &folder, const CsvExtension &extension = {});

// Adds the roster of employees.csv under new ids and the shifts of shifts.csv to
// them (matched by the file's employee ids), through Add Schedule's rule, in one
// transaction. A bad row (unknown day, bad time, missing column, unknown
// employee, a shift touching another of the same employee and day) raises
// CsvError naming its file and line, and nothing is imported.
ExchangeCounts importCsv(platform::db::Connection &db, const QString &folder, const CsvExtension &extension = {});

} // namespace store
