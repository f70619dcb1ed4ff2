// "shiftsched preference": each employee's wishes for the week, a day or a time
// range of it they prefer to work or would rather avoid. A bad id, day, word or
// time exits 2; an unknown employee exits 1; either way nothing is stored.

#include "app/cli/Commands.h"

#include "planning/WeekStore.h"
#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/Csv.h"
#include "store/Preferences.h"
#include "store/Roster.h"

namespace app::cli {

namespace {

using platform::db::Connection;

// Minutes since midnight as "HH:mm"; for example 555 gives "09:15".
QString clock(int minutes) { return planning::timeOfMinutes(minutes).toString(QStringLiteral("HH:mm")); }

// One line per wish: employee id, name, day, prefer or avoid, from, to (empty for the whole day).
int listPreferences(Connection &db, std::optional<qint64> employeeId, bool csv)
{
    // Employees and preferences are read inside one read transaction, so both come from the same
    // snapshot; the transaction ends when the lambda returns.
    const planning::Week week = [&] {
        platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
        return planning::readStoredWeek(db);
    }();
    // With no id asked, found starts true, so an empty roster still exits Done; CSV output is then
    // only the header.
    bool found = !employeeId;
    QByteArray text = store::csvRecord({QStringLiteral("employee_id"), QStringLiteral("name"), QStringLiteral("day"),
                                        QStringLiteral("wish"), QStringLiteral("from"), QStringLiteral("to")});
    for (const planning::EmployeePlan &plan : week.employees) {
        if (employeeId && plan.employee.id != *employeeId)
            continue;
        found = true;
        for (const store::Preference &wish : week.preferences) {
            if (wish.employeeId != plan.employee.id)
                continue;
            // A whole-day wish has empty from and to fields. The end is taken modulo a day, so an
            // end stored as kMinutesPerDay prints as 00:00: 1440 % 1440 = 0.
            const QStringList fields{QString::number(wish.employeeId), plan.employee.name, store::dayName(wish.day),
                                     store::preferenceWord(wish.kind), wish.wholeDay() ? QString() : clock(wish.from),
                                     wish.wholeDay() ? QString() : clock(wish.to % planning::kMinutesPerDay)};
            // CSV rows are collected and written at the end. Text rows are printed at once,
            // tab-separated and with no header, with the name escaped by tabField.
            if (csv) {
                QStringList cells = fields;
                cells[1] = store::spreadsheetText(cells[1]);
                text += store::csvRecord(cells);
            } else {
                QStringList cells = fields;
                cells[1] = tabField(cells[1]);
                printLine(cells.join(QLatin1Char('\t')));
            }
        }
    }
    // An unknown id matched no plan, so no text row was printed before this error.
    if (!found) {
        printError(QStringLiteral("No employee has the id %1.").arg(*employeeId));
        return Refused;
    }
    // The CSV is written only after the id check, so an unknown id leaves stdout empty.
    if (csv)
        writeCsvOutput(text);
    return Done;
}

} // namespace

// shiftsched preference set EMPLOYEE-ID DAY prefer|avoid [FROM TO] | clear EMPLOYEE-ID DAY | list [EMPLOYEE-ID]
int preferenceCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    // The second word is parsed as an id for every action, list included. A bad id is reported
    // before the action word is checked, so "list abc" and "set abc" give the same message.
    const auto employeeId = words.size() > 1 ? parseId(words[1]) : std::nullopt;
    if (words.size() > 1 && !employeeId)
        return arguments.badArguments(
            QStringLiteral("%1 is no employee id: use a whole number.").arg(platform::quotedField(words[1])));
    if (action == QLatin1String("list")) {
        if (words.size() > 2)
            return arguments.badArguments(QStringLiteral("preference list takes at most an EMPLOYEE-ID."));
        const bool csv = arguments.isSet(QStringLiteral("csv"));
        return withDatabase(arguments.folder(), [&](Connection &db) { return listPreferences(db, employeeId, csv); });
    }
    if (action != QLatin1String("set") && action != QLatin1String("clear"))
        return arguments.badArguments(action.isEmpty() ? QStringLiteral("Say what to do: set, clear or list.")
                                                       : QStringLiteral("Unknown action %1.").arg(platform::quotedField(action)));
    const bool set = action == QLatin1String("set");
    // set takes 4 words for a whole day or 6 with FROM and TO; 5 words, a lone FROM, is rejected.
    // clear takes exactly 3.
    if (set ? words.size() != 4 && words.size() != 6 : words.size() != 3)
        return arguments.badArguments(set ? QStringLiteral("preference set takes EMPLOYEE-ID DAY prefer|avoid [FROM TO].")
                                          : QStringLiteral("preference clear takes EMPLOYEE-ID DAY."));
    const int day = store::dayFromName(words[2]);
    if (day < 0)
        return arguments.badArguments(
            QStringLiteral("%1 is no day: use monday to sunday.").arg(platform::quotedField(words[2])));
    // Only the employee id and day are given here; kind, from and to keep their defaults until the
    // set branch fills them.
    store::Preference wish{*employeeId, day};
    if (set) {
        const auto kind = store::preferenceKind(words[3]);
        if (!kind)
            return arguments.badArguments(
                QStringLiteral("%1 is no wish: use prefer or avoid.").arg(platform::quotedField(words[3])));
        wish.kind = *kind;
        // Field 4 is FROM and field 5 is TO. The midnight rule applies only to TO: "set 7 monday
        // avoid 18:00 00:00" stores to as kMinutesPerDay, while a FROM of 00:00 stays 0.
        for (int field = 4; field < words.size(); ++field) {
            const auto minutes = planning::minutesFromText(words[field]);
            if (!minutes)
                return arguments.badArguments(QStringLiteral("%1 is no time of day: write it as %2 or 09:15.")
                                                  .arg(platform::quotedField(words[field]),
                                                       platform::timeListText(QTime(9, 15))));
            // 12:00 AM as the end is the end of the day.
            (field == 4 ? wish.from : wish.to) = field == 5 && *minutes == 0 ? planning::kMinutesPerDay : *minutes;
        }
        // The range is checked before the database is opened, so a refused wish exits BadArguments
        // and nothing is stored.
        if (const QString refusal = store::preferenceRefusal(wish); !refusal.isEmpty())
            return arguments.badArguments(refusal);
    }
    return withDatabase(arguments.folder(), [&](Connection &db) {
        // A store rule failure becomes the exit code through refusedOnRule. set adds one wish;
        // clear removes the employee's wishes for that day.
        return refusedOnRule([&] {
            if (set)
                planning::addPreference(db, wish);
            else
                planning::clearPreferences(db, wish.employeeId, wish.day);
        });
    });
}

} // namespace app::cli
