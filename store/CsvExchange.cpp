/*
 * Moves the roster and the week's shifts between the database and two CSV files in one folder.
 * Export reads employees and each day's shifts inside one read transaction, formats them with
 * csvRecord and spreadsheetText, and writes the files only after that transaction ends. Import
 * reads and checks both files completely first. Only then does it open one transaction that adds
 * the employees, maps their file ids to the new database ids and adds the shifts under those ids.
 * The extension's read runs last, before the commit.
 */
#include "store/CsvExchange.h"

#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/EmptyShift.h"
#include "store/ExportFile.h"
#include "store/Roster.h"
#include "store/WeekTools.h"

#include <QDir>
#include <QHash>

#include <optional>

namespace store {

using platform::db::Connection;

namespace {

// Header names, in order; a header matches them trimmed and in any case, so "ID , NAME,Position"
// passes.
const QStringList kEmployeeColumns{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("position")};
const QStringList kShiftColumns{QStringLiteral("day"), QStringLiteral("employee id"), QStringLiteral("name"),
                                QStringLiteral("time in"), QStringLiteral("time out")};

// The rows of a file after its header, each with exactly the columns given.
std::vector<CsvRecord> rowsOf(const QString &path, const QStringList &columns, qint64 largest = kLargestCsvFile)
{
    std::vector<CsvRecord> records = readCsv(readCsvFile(path, largest), path);
    // A header needs exactly as many fields as columns, each equal to its column once trimmed,
    // ignoring case.
    const auto header = [&](const QStringList &fields) {
        if (fields.size() != columns.size())
            return false;
        for (qsizetype index = 0; index < columns.size(); ++index) {
            if (fields[index].trimmed().compare(columns[index], Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    };
    if (records.empty() || !header(records.front().fields))
        throw CsvError(path, records.empty() ? 1 : records.front().line,
                       QStringLiteral("the first line must name the columns %1").arg(columns.join(QLatin1Char(','))));
    records.erase(records.begin());
    for (const CsvRecord &record : records) {
        if (record.fields.size() < columns.size())
            throw CsvError(path, record.line, QStringLiteral("missing column \"%1\"").arg(columns[record.fields.size()]));
        if (record.fields.size() > columns.size())
            throw CsvError(path, record.line,
                           QStringLiteral("%1 columns where there are %2").arg(record.fields.size()).arg(columns.size()));
    }
    return records;
}

// Holds a checked shift until the transaction; line is kept because an overlap is found only on
// insertion and must still name its line in shifts.csv.
struct ImportedShift {
    int line;
    int day;
    qint64 fileEmployeeId;
    QTime timeIn, timeOut;
};

} // namespace

QString csvTime(QTime time)
{
    if (!time.isValid())
        return QString();
    // Seconds are written only when non-zero: 9:30:00 gives "09:30" and 9:30:15 gives "09:30:15",
    // so the seconds are never dropped.
    return time.toString(time.second() == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
}

ExchangeCounts exportCsv(Connection &db, const QString &folder, const CsvExtension &extension)
{
    makeExportFolder(folder);
    ExchangeCounts counts;
    QByteArray employees = csvRecord(kEmployeeColumns), shifts = csvRecord(kShiftColumns);
    std::vector<std::pair<QString, QByteArray>> moreFiles;
    {
        // Roster, shifts and the extension's files all come from this one read, so they are
        // consistent with each other.
        platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
        for (const Employee &employee : loadRoster(db)) {
            employees += csvRecord(
                {QString::number(employee.id), spreadsheetText(employee.name), spreadsheetText(employee.position)});
            ++counts.employees;
        }
        for (int day = 0; day < kDays; ++day) {
            for (const DayShift &shift : dayShifts(db, day)) {
                shifts += csvRecord({dayName(day), QString::number(shift.employeeId), spreadsheetText(shift.name),
                                     csvTime(shift.timeIn), csvTime(shift.timeOut)});
                ++counts.shifts;
            }
        }
        if (extension.write)
            moreFiles = extension.write(db);
    }
    // The files are written after the read transaction has closed, so writing them does not hold
    // it open.
    const QDir dir(folder);
    std::vector<ExportFile> files{{dir.filePath(kEmployeesCsv), employees}, {dir.filePath(kShiftsCsv), shifts}};
    for (auto &[name, contents] : moreFiles)
        files.push_back({dir.filePath(name), std::move(contents)});
    writeExportFiles(files);
    return counts;
}

ExchangeCounts importCsv(Connection &db, const QString &folder, const CsvExtension &extension)
{
    const QDir dir(folder);
    const QString employeesPath = dir.filePath(kEmployeesCsv), shiftsPath = dir.filePath(kShiftsCsv);

    // Every row is checked before anything is written.
    std::vector<CsvRecord> employees = rowsOf(employeesPath, kEmployeeColumns);
    QHash<qint64, int> lineOfEmployee;
    for (CsvRecord &row : employees) {
        // The apostrophe that export puts before formula-like texts is taken off first, so
        // emptiness and length are judged on the real text.
        row.fields[1] = fromSpreadsheetText(row.fields[1]);
        row.fields[2] = fromSpreadsheetText(row.fields[2]);
        const auto id = parseId(row.fields[0]);
        if (!id)
            throw CsvError(employeesPath, row.line, QStringLiteral("%1 is no id (a whole number)").arg(platform::quotedField(row.fields[0])));
        // QHash::value gives 0 for an absent id, and lines count from 1, so 0 means the id is new;
        // a duplicate reports the line of its first use.
        if (const int first = lineOfEmployee.value(*id))
            throw CsvError(employeesPath, row.line, QStringLiteral("the id %1 is already on line %2").arg(*id).arg(first));
        if (row.fields[1].isEmpty() || row.fields[2].isEmpty())
            throw CsvError(employeesPath, row.line, QStringLiteral("the name and the position must not be empty"));
        if (const QString refused = employeeTooLong(row.fields[1], row.fields[2]); !refused.isEmpty())
            throw CsvError(employeesPath, row.line, refused);
        // Only ids that passed every check enter the map, which the shift rows below use to accept
        // an employee id.
        lineOfEmployee.insert(*id, row.line);
    }

    std::vector<ImportedShift> shifts;
    for (const CsvRecord &row : rowsOf(shiftsPath, kShiftColumns)) {
        // The day field is trimmed before lookup; a negative result means no known day.
        const int day = dayFromName(row.fields[0].trimmed());
        if (day < 0)
            throw CsvError(shiftsPath, row.line, QStringLiteral("unknown day %1").arg(platform::quotedField(row.fields[0])));
        const auto employee = parseId(row.fields[1].trimmed());
        if (!employee || !lineOfEmployee.contains(*employee))
            throw CsvError(shiftsPath, row.line,
                           QStringLiteral("unknown employee id %1 (not in %2)").arg(platform::quotedField(row.fields[1]), kEmployeesCsv));
        // Both times are parsed before either is checked; the message quotes the first that
        // failed, time in before time out.
        const auto timeIn = platform::parseTimeText(row.fields[3]), timeOut = platform::parseTimeText(row.fields[4]);
        if (!timeIn || !timeOut)
            throw CsvError(shiftsPath, row.line,
                           QStringLiteral("bad time %1 (write HH:MM)").arg(platform::quotedField(timeIn ? row.fields[4] : row.fields[3])));
        // Equal start and end times are refused in this checking pass, so such a shift never
        // reaches the database.
        if (isEmptyShift(*timeIn, *timeOut))
            throw CsvError(shiftsPath, row.line, kEmptyShiftRefusal);
        shifts.push_back({row.line, day, *employee, *timeIn, *timeOut});
    }

    // Writing starts only once both files have passed every check; anything thrown from here on
    // leaves the commit unreached.
    platform::db::Transaction transaction(db);
    QHash<qint64, qint64> newId;
    for (const CsvRecord &row : employees) {
        addEmployee(db, row.fields[1], row.fields[2]);
        // The file's id is mapped to the id the database just gave this employee, read right after
        // addEmployee and before the next insert.
        newId.insert(row.fields[0].toLongLong(), db.lastInsertId());
    }
    for (const ImportedShift &shift : shifts) {
        // Overlaps can be found only against rows already stored, shifts added earlier in this
        // loop included, so this check happens inside the transaction.
        if (!addScheduleUnlessOverlapping(db, shift.day, newId.value(shift.fileEmployeeId), shift.timeIn, shift.timeOut))
            throw CsvError(shiftsPath, shift.line,
                           QStringLiteral("the shift touches another shift of employee %1 on %2")
                               .arg(shift.fileEmployeeId)
                               .arg(dayName(shift.day)));
    }
    // The extension runs after the roster and the shifts, so newId is complete and their rows
    // exist; a CsvError from it also leaves the commit unreached.
    if (extension.read)
        extension.read(db, dir, newId);
    transaction.commit();
    return {int(employees.size()), int(shifts.size())};
}

// Gives rowsOf to an extension's own files, so they are held to the same rules: an exact header
// and exactly these columns in every row.
std::vector<CsvRecord> readCsvFile(const QString &path, const QStringList &columns, qint64 largest)
{
    return rowsOf(path, columns, largest);
}

} // namespace store
