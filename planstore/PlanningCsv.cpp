/*
 * Exports and imports the four planning CSV files as one store::CsvExtension. writeFiles builds
 * each file's bytes from the stored week and appends the week files. readFiles reads needs,
 * availability, rules and preferences in that order, then the week files, mapping each employee id
 * of the files to its new id through newIds. Rows are checked with the CsvRows readers. A Refusal
 * raised while saving data gathered from several rows is reported at a line of its file.
 */
#include "planstore/PlanningCsv.h"

#include "planstore/CsvRows.h"
#include "planstore/WeekStore.h"
#include "planstore/WeeksCsv.h"
#include "platform/TerminalText.h"
#include "store/Csv.h"
#include "store/Ranges.h"

#include <QFileInfo>

#include <map>

namespace planning {

namespace {

using platform::db::Connection;
using store::CsvError;
using store::CsvRecord;

const QStringList kNeedColumns{QStringLiteral("day"), QStringLiteral("position"), QStringLiteral("from"),
                               QStringLiteral("to"), QStringLiteral("count")};
const QStringList kAvailabilityColumns{QStringLiteral("employee id"), QStringLiteral("day"), QStringLiteral("from"),
                                       QStringLiteral("to")};
const QStringList kRulesColumns{QStringLiteral("employee id"), QStringLiteral("max hours"),
                                QStringLiteral("min hours"),   QStringLiteral("min shift"),
                                QStringLiteral("max shift"),   QStringLiteral("min rest"),
                                QStringLiteral("max days"),    QStringLiteral("wage")};

const QStringList kPreferenceColumns{QStringLiteral("employee id"), QStringLiteral("day"), QStringLiteral("wish"),
                                     QStringLiteral("from"), QStringLiteral("to")};

// Minutes since midnight as HH:MM, e.g. 570 gives "09:30".
QString csvTime(int minutes) { return timeOfMinutes(minutes).toString(QStringLiteral("HH:mm")); }
QString number(double value) { return store::rangeNumber(value); }

std::vector<std::pair<QString, QByteArray>> writeFiles(Connection &db)
{
    const Week week = readStoredWeek(db);
    QByteArray needs = store::csvRecord(kNeedColumns), availability = store::csvRecord(kAvailabilityColumns),
               rules = store::csvRecord(kRulesColumns);
    for (const Need &need : week.needs)
        needs += store::csvRecord({store::dayName(need.day), store::spreadsheetText(need.position),
                                   csvTime(need.from), csvTime(need.to), QString::number(need.count)});
    const QHash<qint64, Rules> stored = loadAllRules(db);
    for (const EmployeePlan &plan : week.employees) {
        const QString id = QString::number(plan.employee.id);
        for (int day = 0; day < store::kDays; ++day) {
            const DayAvailability &available = plan.availability[std::size_t(day)];
            // An Off day writes one row with empty times; a day of Windows kind with no window
            // writes no row.
            if (available.kind == DayAvailability::Kind::Off)
                availability += store::csvRecord({id, store::dayName(day), {}, {}});
            for (const Window &window : available.windows)
                availability += store::csvRecord({id, store::dayName(day), csvTime(window.from), csvTime(window.to)});
        }
        // Only employees found in loadAllRules get a rules row, so plan.rules isn't exported for
        // the others.
        if (!stored.contains(plan.employee.id))
            continue;
        const Rules &r = plan.rules;
        // Field order follows kRulesColumns; a wage of none is written as an empty field.
        rules += store::csvRecord({id, number(r.maxHours), number(r.minHours), number(r.minShiftHours),
                                   number(r.maxShiftHours), number(r.minRestHours), QString::number(r.maxDays),
                                   r.wage ? number(*r.wage) : QString()});
    }
    QByteArray preferences = store::csvRecord(kPreferenceColumns);
    for (const store::Preference &wish : week.preferences) {
        const bool whole = wish.wholeDay();
        preferences += store::csvRecord({QString::number(wish.employeeId), store::dayName(wish.day),
                                         store::preferenceWord(wish.kind), whole ? QString() : csvTime(wish.from),
                                         whole ? QString() : csvTime(wish.to % kMinutesPerDay)});
    }
    std::vector<std::pair<QString, QByteArray>> files{
        {kNeedsCsv, needs}, {kAvailabilityCsv, availability}, {kRulesCsv, rules}, {kPreferencesCsv, preferences}};
    // The week files come after the four planning files in the returned list.
    for (auto &file : writeWeekFiles(db))
        files.push_back(std::move(file));
    return files;
}

// The number of a field, within its range: "nan", "inf", 1e308 and the empty
// field are no numbers of any range.
double amountOf(const CsvRecord &row, int field, const QString &path, const store::Range &range)
{
    const auto value = store::numberInRange(range, row.fields[field]);
    if (!value)
        throw CsvError(path, row.line, store::rangeRefusal(range, row.fields[field]));
    return *value;
}

void readFiles(Connection &db, const QDir &folder, const QHash<qint64, qint64> &newIds)
{
    // The line of the last needs row read; 0 means no row was read, so the total check below is
    // skipped.
    int needsLine = 0;
    eachRow(folder, kNeedsCsv, kNeedColumns, [&](const CsvRecord &row, const QString &path) {
        needsLine = row.line;
        insertNeed(db, {0, dayOf(row, 0, path), store::fromSpreadsheetText(row.fields[1]), minutesOf(row, 2, path),
                        minutesOf(row, 3, path), int(amountOf(row, 4, path, store::kNeedCountRange))});
    });
    try {
        // The need total is checked once, after every need is in, and a refusal is reported at the
        // last needs row's line.
        if (needsLine > 0)
            requireNeedTotal(db);
    } catch (const Refusal &refusal) {
        throw CsvError(folder.filePath(kNeedsCsv), needsLine, refusal.description());
    }

    // The windows of a day come on several rows: gathered first, written per day.
    std::map<std::pair<qint64, int>, std::pair<int, DayAvailability>> days; // with the day's first line
    QString availabilityPath;
    eachRow(folder, kAvailabilityCsv, kAvailabilityColumns, [&](const CsvRecord &row, const QString &path) {
        availabilityPath = path;
        // try_emplace keeps the first row's line and a Windows day for each employee and day;
        // later rows of that day reach the same entry.
        auto &[line, day] = days.try_emplace({employeeOf(row, path, newIds), dayOf(row, 1, path)},
                                             row.line, DayAvailability{DayAvailability::Kind::Windows, {}})
                                .first->second;
        const bool off = row.fields[2].trimmed().isEmpty() && row.fields[3].trimmed().isEmpty();
        // A second row for a day is refused when either row is off: off then a window, a window
        // then off, and two off rows are all refused.
        if (line != row.line && (off || day.kind == DayAvailability::Kind::Off))
            throw CsvError(path, row.line, QStringLiteral("a day is either off or has windows, not both"));
        if (off) {
            day.kind = DayAvailability::Kind::Off;
            return;
        }
        const int to = minutesOf(row, 3, path);
        // A window ending at 00:00 runs to the end of the day, e.g. 18:00 to 00:00 gives 1080 to
        // kMinutesPerDay.
        day.windows.push_back({minutesOf(row, 2, path), to == 0 ? kMinutesPerDay : to});
    });
    for (const auto &[key, entry] : days) {
        try {
            // Days are written in map order, after every row has been read; a refusal is reported
            // at the day's first line.
            writeDayAvailability(db, key.first, key.second, entry.second);
        } catch (const Refusal &refusal) {
            throw CsvError(availabilityPath, entry.first, refusal.description());
        }
    }

    QHash<qint64, int> lineOfRules;
    eachRow(folder, kRulesCsv, kRulesColumns, [&](const CsvRecord &row, const QString &path) {
        const qint64 employee = employeeOf(row, path, newIds);
        // value() gives 0 for an employee not seen yet, so a nonzero line means the employee
        // already has a rules row.
        if (const int first = lineOfRules.value(employee))
            throw CsvError(path, row.line, QStringLiteral("the employee's rules are already on line %1").arg(first));
        lineOfRules.insert(employee, row.line);
        // The day count is read as a number in its range and then cut to an int.
        Rules rules{amountOf(row, 1, path, store::kWeekHoursRange),   amountOf(row, 2, path, store::kWeekHoursRange),
                    amountOf(row, 3, path, store::kShiftHoursRange),  amountOf(row, 4, path, store::kShiftHoursRange),
                    amountOf(row, 5, path, store::kRestHoursRange),
                    int(amountOf(row, 6, path, store::kWorkingDaysRange)), std::nullopt};
        // An empty wage field leaves the wage unset.
        if (!row.fields[7].trimmed().isEmpty())
            rules.wage = amountOf(row, 7, path, store::kWageRange);
        writeRules(db, employee, rules);
    });

    // Each row checked on its line, then each employee's week written at once.
    std::map<qint64, std::vector<store::Preference>> wishes;
    eachRow(folder, kPreferencesCsv, kPreferenceColumns, [&](const CsvRecord &row, const QString &path) {
        // Employee and day are read first; the kind and the times are filled in below.
        store::Preference wish{employeeOf(row, path, newIds), dayOf(row, 1, path)};
        const auto kind = store::preferenceKind(row.fields[2].trimmed());
        if (!kind)
            throw CsvError(path, row.line,
                           QStringLiteral("unknown wish %1 (write prefer or avoid)").arg(platform::quotedField(row.fields[2])));
        wish.kind = *kind;
        // Either time being present means both must read as times; only two empty fields make a
        // whole-day wish.
        if (!row.fields[3].trimmed().isEmpty() || !row.fields[4].trimmed().isEmpty()) {
            wish.from = minutesOf(row, 3, path);
            const int to = minutesOf(row, 4, path);
            wish.to = to == 0 ? kMinutesPerDay : to;
        }
        // An empty refusal text means the wish is accepted.
        if (const QString refusal = store::preferenceRefusal(wish); !refusal.isEmpty())
            throw CsvError(path, row.line, refusal);
        // Wishes are grouped per employee in file order, so each employee's list is written once
        // below.
        wishes[wish.employeeId].push_back(wish);
    });
    for (const auto &[employee, ofEmployee] : wishes)
        writePreferences(db, employee, ofEmployee);
    readWeekFiles(db, folder, newIds);
}

} // namespace

const store::CsvExtension &planningCsv()
{
    // Built on the first call and shared by every later one.
    static const store::CsvExtension extension{writeFiles, readFiles};
    return extension;
}

} // namespace planning
