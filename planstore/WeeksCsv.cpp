/*
 * Turns the saved weeks, their shifts and needs, and the time off into four CSV files, and reads
 * such files back into the database. Writing puts a header row first in each buffer, then one row
 * per week, shift, need and time-off period. Reading must take weeks.csv first: its rows fill a
 * map keyed by Monday, and the shift and need rows are attached to their week through that key.
 * The weeks are stored only once all three files are read, and the time off is stored last, with
 * employee ids mapped through newIds.
 */
#include "planstore/WeeksCsv.h"

#include "planstore/CsvRows.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "store/Csv.h"
#include "store/Ranges.h"

#include <QSet>

#include <map>

namespace planning {

namespace {

using platform::db::Connection;
using store::CsvError;
using store::CsvRecord;

// The readers below index row.fields by the order of these lists, so a change of order must be
// matched there.
const QStringList kWeekColumns{QStringLiteral("monday"), QStringLiteral("week"), QStringLiteral("department"),
                               QStringLiteral("interval")};
const QStringList kWeekShiftColumns{QStringLiteral("monday"),   QStringLiteral("day"),     QStringLiteral("employee id"),
                                    QStringLiteral("name"),     QStringLiteral("position"), QStringLiteral("time in"),
                                    QStringLiteral("time out")};
const QStringList kWeekNeedColumns{QStringLiteral("monday"), QStringLiteral("day"), QStringLiteral("position"),
                                   QStringLiteral("from"),   QStringLiteral("to"),  QStringLiteral("count")};
const QStringList kTimeOffColumns{QStringLiteral("employee id"), QStringLiteral("from"), QStringLiteral("to"),
                                  QStringLiteral("reason")};

// Turns an unparseable date into a CsvError that names the file, the line and the quoted field.
QDate dateOf(const CsvRecord &row, int field, const QString &path)
{
    const auto date = dateFromText(row.fields[field]);
    if (!date)
        throw CsvError(path, row.line, QStringLiteral("%1 is no date (write YYYY-MM-DD)").arg(platform::quotedField(row.fields[field])));
    return *date;
}

QTime timeOf(const CsvRecord &row, int field, const QString &path)
{
    const auto time = platform::parseTimeText(row.fields[field]);
    if (!time)
        throw CsvError(path, row.line, QStringLiteral("bad time %1 (write HH:MM)").arg(platform::quotedField(row.fields[field])));
    return *time;
}

// The saved week a row of a week's file belongs to: one that weeks.csv lists.
SavedWeek &weekOf(std::map<QDate, std::pair<int, SavedWeek>> &weeks, const CsvRecord &row, const QString &path)
{
    // The date is parsed before the lookup, so a malformed date gets the date message rather than
    // the one about weeks.csv.
    const auto found = weeks.find(dateOf(row, 0, path));
    if (found == weeks.end())
        throw CsvError(path, row.line, QStringLiteral("the week of %1 is not in %2").arg(platform::quotedField(row.fields[0]), kWeeksCsv));
    return found->second.second;
}

} // namespace

std::vector<std::pair<QString, QByteArray>> writeWeekFiles(Connection &db)
{
    QByteArray weeks = store::csvRecord(kWeekColumns), shifts = store::csvRecord(kWeekShiftColumns),
               needs = store::csvRecord(kWeekNeedColumns), timeOff = store::csvRecord(kTimeOffColumns);
    // The ids on the roster, so that a saved shift of someone who has left is written without an
    // id.
    QSet<qint64> roster;
    for (const store::Employee &employee : store::loadRoster(db))
        roster.insert(employee.id);
    for (const SavedWeek &week : loadSavedWeeks(db)) {
        const QString monday = dateText(week.monday);
        // Free text goes through spreadsheetText here and through fromSpreadsheetText on import,
        // so the two must stay paired.
        weeks += store::csvRecord({monday, store::spreadsheetText(week.settings.weekText),
                                   store::spreadsheetText(week.settings.department), intervalWord(week.settings.interval)});
        for (const SavedShift &shift : week.shifts)
            shifts += store::csvRecord({monday, store::dayName(shift.day),
                                        roster.contains(shift.employeeId) ? QString::number(shift.employeeId) : QString(),
                                        store::spreadsheetText(shift.name), store::spreadsheetText(shift.position),
                                        store::csvTime(shift.timeIn), store::csvTime(shift.timeOut)});
        for (const Need &need : week.needs)
            needs += store::csvRecord({monday, store::dayName(need.day), store::spreadsheetText(need.position),
                                       store::csvTime(timeOfMinutes(need.from)), store::csvTime(timeOfMinutes(need.to)),
                                       QString::number(need.count)});
    }
    for (const TimeOff &period : loadTimeOff(db))
        timeOff += store::csvRecord({QString::number(period.employeeId), dateText(period.from), dateText(period.to),
                                     store::spreadsheetText(period.reason)});
    return {{kWeeksCsv, weeks}, {kWeekShiftsCsv, shifts}, {kWeekNeedsCsv, needs}, {kTimeOffCsv, timeOff}};
}

void readWeekFiles(Connection &db, const QDir &folder, const QHash<qint64, qint64> &newIds)
{
    // The line is kept beside the week so that a refusal at insert time can point to that line of
    // weeks.csv. std::map orders the weeks by date, so they are inserted Monday by Monday.
    std::map<QDate, std::pair<int, SavedWeek>> weeks; // with its line in weeks.csv
    eachRow(folder, kWeeksCsv, kWeekColumns, [&](const CsvRecord &row, const QString &path) {
        const QDate monday = dateOf(row, 0, path);
        if (monday.dayOfWeek() != Qt::Monday)
            throw CsvError(path, row.line, QStringLiteral("%1 is no Monday").arg(platform::quotedField(row.fields[0])));
        const auto interval = intervalFromWord(row.fields[3].trimmed());
        if (!interval)
            throw CsvError(path, row.line,
                           QStringLiteral("%1 is not hourly, half-hour or 15-minutes").arg(platform::quotedField(row.fields[3])));
        const SavedWeek week{monday,
                             {store::fromSpreadsheetText(row.fields[1]), store::fromSpreadsheetText(row.fields[2]), *interval},
                             {},
                             {}};
        // try_emplace leaves the first entry in place, and a second row with the same Monday fails
        // the import.
        if (!weeks.try_emplace(monday, row.line, week).second)
            throw CsvError(path, row.line, QStringLiteral("the week of %1 is listed twice").arg(platform::quotedField(row.fields[0])));
    });
    eachRow(folder, kWeekShiftsCsv, kWeekShiftColumns, [&](const CsvRecord &row, const QString &path) {
        SavedWeek &week = weekOf(weeks, row, path);
        // An employee id of 0 stands for no roster employee; it is replaced only when the id field
        // has text, so a shift with a blank id keeps just its name and position.
        SavedShift shift{dayOf(row, 1, path), 0, store::fromSpreadsheetText(row.fields[3]),
                         store::fromSpreadsheetText(row.fields[4]), timeOf(row, 5, path), timeOf(row, 6, path)};
        if (!row.fields[2].trimmed().isEmpty())
            shift.employeeId = employeeOf(row, path, newIds, 2);
        if (shift.name.isEmpty())
            throw CsvError(path, row.line, QStringLiteral("the name must not be empty"));
        week.shifts.push_back(std::move(shift));
    });
    eachRow(folder, kWeekNeedsCsv, kWeekNeedColumns, [&](const CsvRecord &row, const QString &path) {
        SavedWeek &week = weekOf(weeks, row, path);
        // The count is range-checked first, so the int() below cannot truncate, and a count
        // outside the range fails with the range's own message.
        const auto count = store::numberInRange(store::kNeedCountRange, row.fields[5]);
        if (!count)
            throw CsvError(path, row.line, store::rangeRefusal(store::kNeedCountRange, row.fields[5]));
        const Need need{0, dayOf(row, 1, path), store::fromSpreadsheetText(row.fields[2]), minutesOf(row, 3, path),
                        minutesOf(row, 4, path), int(*count)};
        // needRefusal applies the same rules as a need entered by hand, and its text becomes the
        // row's error.
        if (const QString refused = needRefusal(need); !refused.isEmpty())
            throw CsvError(path, row.line, refused);
        week.needs.push_back(need);
    });
    // Nothing is inserted until all shift and need rows have been read, so a bad row in those
    // files stops the import before any week is written. A Refusal is turned into a CsvError at
    // the week's line in weeks.csv.
    for (const auto &[monday, entry] : weeks) {
        try {
            insertSavedWeek(db, entry.second);
        } catch (const Refusal &refusal) {
            throw CsvError(folder.filePath(kWeeksCsv), entry.first, refusal.description());
        }
    }
    // Time off does not depend on the weeks map; each row is inserted as soon as it is read.
    eachRow(folder, kTimeOffCsv, kTimeOffColumns, [&](const CsvRecord &row, const QString &path) {
        insertTimeOff(db, {0, employeeOf(row, path, newIds), dateOf(row, 1, path), dateOf(row, 2, path),
                           store::fromSpreadsheetText(row.fields[3])});
    });
}

} // namespace planning
