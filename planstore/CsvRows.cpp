/*
 * Reads the rows of the planning CSV files and their fields. eachRow hands each record of a
 * present file to a callback. The field readers turn a day name, an HH:MM time or an employee id
 * into a value. A field that doesn't read throws CsvError with the file path and row line, and a
 * Refusal thrown while a row is saved is rethrown the same way.
 */
#include "planstore/CsvRows.h"

#include "planstore/WeekStore.h"
#include "platform/TerminalText.h"
#include "store/Roster.h"

#include <QFileInfo>

namespace planning {

using store::CsvError;
using store::CsvRecord;

void eachRow(const QDir &folder, const QString &name, const QStringList &columns,
             const std::function<void(const CsvRecord &, const QString &path)> &take)
{
    const QString path = folder.filePath(name);
    // An absent file is skipped, so an import may carry any subset of the planning files.
    if (!QFileInfo::exists(path))
        return;
    for (const CsvRecord &row : store::readCsvFile(path, columns, kLargestPlanningFile)) {
        try {
            take(row, path);
        } catch (const Refusal &refusal) {
            // Errors from saving the row also point at its line, not just errors from parsing it.
            throw CsvError(path, row.line, refusal.description());
        }
    }
}

int dayOf(const CsvRecord &row, int field, const QString &path)
{
    const int day = store::dayFromName(row.fields[field].trimmed());
    // An unknown day name gives a negative day and is refused.
    if (day < 0)
        throw CsvError(path, row.line, QStringLiteral("unknown day %1").arg(platform::quotedField(row.fields[field])));
    return day;
}

int minutesOf(const CsvRecord &row, int field, const QString &path)
{
    const auto minutes = minutesFromText(row.fields[field]);
    if (!minutes)
        throw CsvError(path, row.line,
                       QStringLiteral("bad time %1 (write HH:MM)").arg(platform::quotedField(row.fields[field])));
    return *minutes;
}

qint64 employeeOf(const CsvRecord &row, const QString &path, const QHash<qint64, qint64> &newIds, int field)
{
    const auto id = store::parseId(row.fields[field].trimmed());
    // Refused when the field isn't an id at all or isn't an id of the imported employees;
    // otherwise the employee's new id is returned.
    if (!id || !newIds.contains(*id))
        throw CsvError(path, row.line,
                       QStringLiteral("unknown employee id %1 (not in %2)")
                           .arg(platform::quotedField(row.fields[field]), store::kEmployeesCsv));
    return newIds.value(*id);
}

} // namespace planning
