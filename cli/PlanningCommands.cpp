// "shiftsched need", "availability", "rules" and "preference": the staffing
// needs of the week, each employee's availability per day, their rules and their
// wishes. A bad day, time, count, id, word or number exits 2; a value that a
// rule of the data refuses exits 1 with the rule's message; either way nothing
// is stored.

#include "cli/Commands.h"

#include "planning/Proposal.h"
#include "planstore/WeekStore.h"
#include "platform/TimeText.h"
#include "platform/db/Transaction.h"
#include "store/Roster.h"

#include "platform/TerminalText.h"
#include "store/Csv.h"
#include "store/DaySet.h"
#include "store/Preferences.h"
#include "store/Ranges.h"

namespace app::cli {

namespace {

using platform::db::Connection;

// Turns minutes since midnight into a long time of day for the tab-separated lists of needs,
// windows and wishes.
QString timeText(int minutes) { return platform::longTimeText(planning::timeOfMinutes(minutes)); }

// The day and the times of a need or a window, read from words, or the reason they are no such thing.
struct DayAndTimes {
    // Stays -1 until a weekday name is read. Every refusal also returns -1 with zeroed times, so
    // only error tells a caller whether reading worked.
    int day = -1;
    int from = 0;
    int to = 0;
    // Empty when the words were read; otherwise a message ready for badArguments.
    QString error;
};

// Reads the day first and each time only after it, so the first bad word is the one reported. One
// loop goes over pointers to from and to, and the pointer comparison picks the field that receives
// the minutes. An end earlier than its start is returned unchanged.
DayAndTimes dayAndTimes(const QString &day, const QString &from, const QString &to)
{
    DayAndTimes parsed;
    parsed.day = store::dayFromName(day);
    if (parsed.day < 0)
        return {-1, 0, 0, QStringLiteral("%1 is no day: use monday to sunday.").arg(platform::quotedField(day))};
    for (const QString *time : {&from, &to}) {
        const auto minutes = planning::minutesFromText(*time);
        if (!minutes)
            return {-1, 0, 0,
                    QStringLiteral("%1 is no time of day: write it as %2 or 09:15.")
                        .arg(platform::quotedField(*time), platform::timeListText(QTime(9, 15)))};
        (time == &from ? parsed.from : parsed.to) = *minutes;
    }
    return parsed;
}

int listNeeds(Connection &db, int day)
{
    // A negative day lists every need; any other day lists only the needs of that weekday index.
    for (const planning::Need &need : planning::loadNeeds(db)) {
        if (day < 0 || need.day == day)
            printLine(QStringList{QString::number(need.id), store::dayName(need.day), tabField(need.position),
                                  timeText(need.from), timeText(need.to), QString::number(need.count)}
                          .join(QLatin1Char('\t')));
    }
    return Done;
}

// The whole day and off become single words. Windows fall through the switch and are joined as
// "from - to" pairs separated by commas.
QString availabilityText(const planning::DayAvailability &day)
{
    switch (day.kind) {
    case planning::DayAvailability::Kind::WholeDay:
        return QStringLiteral("whole day");
    case planning::DayAvailability::Kind::Off:
        return QStringLiteral("off");
    case planning::DayAvailability::Kind::Windows:
        break;
    }
    QStringList windows;
    for (const planning::Window &window : day.windows)
        windows << timeText(window.from) + QStringLiteral(" - ") + timeText(window.to);
    return windows.join(QStringLiteral(", "));
}

// The week as stored (a dated week's time off is listed by "timeoff list"), in one read.
planning::Week storedWeek(Connection &db)
{
    // The read transaction is open while the week is read, so all its parts come from one state of
    // the database. It ends when the function returns, after the week has been produced.
    platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
    return planning::readStoredWeek(db);
}

// One line per employee and day: id, name, day, "whole day", "off" or the windows.
int listAvailability(Connection &db, std::optional<qint64> employeeId)
{
    const planning::Week week = storedWeek(db);
    // Starts true when no id is given, so an empty roster lists nothing and still exits 0. With an
    // id it becomes true only when that employee is found.
    bool found = !employeeId;
    for (const planning::EmployeePlan &plan : week.employees) {
        if (employeeId && plan.employee.id != *employeeId)
            continue;
        found = true;
        // One line per day index from 0 to kDays - 1; availability is indexed by the same number.
        for (int day = 0; day < store::kDays; ++day)
            printLine(QStringList{QString::number(plan.employee.id), tabField(plan.employee.name), store::dayName(day),
                                  availabilityText(plan.availability[std::size_t(day)])}
                          .join(QLatin1Char('\t')));
    }
    // Reached only when an id was given, because found starts true without one; so *employeeId has
    // a value here.
    if (!found) {
        printError(QStringLiteral("No employee has the id %1.").arg(*employeeId));
        return Refused;
    }
    return Done;
}

// The rules' options in hours, with where each goes in Rules and its range.
struct RuleOption {
    // The option word without its dashes, used with isSet and value and printed by rules list.
    const char *name;
    // A pointer to the Rules member that receives the value, so one loop can read and write every
    // hour rule in the table.
    double planning::Rules::*hours;
    // A reference to a range kept elsewhere. numberInRange checks values against it, and
    // rangeRefusal words the refusal.
    const store::Range &range;
};
// This order sets the order of the fields in rules list and the order in which rules set reads
// options, so the first bad option reported follows it too.
constexpr RuleOption kHourOptions[] = {
    {"max-hours", &planning::Rules::maxHours, store::kWeekHoursRange},
    {"min-hours", &planning::Rules::minHours, store::kWeekHoursRange},
    {"min-shift", &planning::Rules::minShiftHours, store::kShiftHoursRange},
    {"max-shift", &planning::Rules::maxShiftHours, store::kShiftHoursRange},
    {"min-rest", &planning::Rules::minRestHours, store::kRestHoursRange},
};

int listRules(Connection &db)
{
    // Each line holds the id, the name, the hour rules as "name value" pairs, max-days, and the
    // wage or "none" when none is set.
    const planning::Week week = planning::loadWeek(db);
    for (const planning::EmployeePlan &plan : week.employees) {
        QStringList fields{QString::number(plan.employee.id), tabField(plan.employee.name)};
        for (const RuleOption &option : kHourOptions)
            fields << QLatin1String(option.name) + QLatin1Char(' ') + store::rangeNumber(plan.rules.*option.hours);
        fields << QStringLiteral("max-days %1").arg(plan.rules.maxDays)
               << QStringLiteral("wage %1").arg(plan.rules.wage ? store::rangeNumber(*plan.rules.wage)
                                                                : QStringLiteral("none"));
        printLine(fields.join(QLatin1Char('\t')));
    }
    return Done;
}

// One line per wish: id, name, day, prefer or avoid, and "whole day" or its
// times; as CSV the times are HH:MM, empty for the whole day.
int listPreferences(Connection &db, std::optional<qint64> employeeId, bool csv)
{
    const planning::Week week = storedWeek(db);
    bool found = !employeeId;
    // The header record is always built but written only with --csv, and only after the id check,
    // so an unknown id writes no CSV at all.
    QByteArray text = store::csvRecord({QStringLiteral("employee_id"), QStringLiteral("name"), QStringLiteral("day"),
                                        QStringLiteral("wish"), QStringLiteral("from"), QStringLiteral("to")});
    for (const planning::EmployeePlan &plan : week.employees) {
        if (employeeId && plan.employee.id != *employeeId)
            continue;
        found = true;
        // For each employee the whole wish list is scanned. Output is therefore grouped by
        // employee in roster order, and within one employee it follows the stored order of the
        // wishes.
        for (const store::Preference &wish : week.preferences) {
            if (wish.employeeId != plan.employee.id)
                continue;
            const QString id = QString::number(wish.employeeId), day = store::dayName(wish.day),
                          word = store::preferenceWord(wish.kind);
            if (csv)
                text += store::csvRecord({id, store::spreadsheetText(plan.employee.name), day, word,
                                          wish.wholeDay() ? QString() : planning::clockText(wish.from),
                                          wish.wholeDay() ? QString() : planning::clockText(wish.to)});
            else
                printLine(QStringList{id, tabField(plan.employee.name), day, word,
                                      wish.wholeDay() ? QStringLiteral("whole day")
                                                      : timeText(wish.from) + QStringLiteral(" - ") + timeText(wish.to)}
                              .join(QLatin1Char('\t')));
        }
    }
    if (!found) {
        printError(QStringLiteral("No employee has the id %1.").arg(*employeeId));
        return Refused;
    }
    if (csv)
        writeCsvOutput(text);
    return Done;
}

// Refuses an EMPLOYEE-ID after the action word that is no whole number; 0 when
// there is none or it is one.
int refusedEmployeeId(const CommandArguments &arguments, const QStringList &words)
{
    // Checks only words[1]. A missing id is left to each action's count check. A non-zero return
    // is badArguments' exit code, which the callers pass on.
    if (words.size() > 1 && !parseId(words[1]))
        return arguments.badArguments(
            QStringLiteral("%1 is no employee id: use a whole number.").arg(platform::quotedField(words[1])));
    return 0;
}

} // namespace

// shiftsched need add DAYS POSITION FROM TO COUNT | list [DAY] | delete ID
int needCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    if (action == QLatin1String("add")) {
        if (words.size() != 6)
            return arguments.badArguments(QStringLiteral("need add takes DAYS POSITION FROM TO COUNT."));
        // DAYS may name several days. One need is built for each of them, with the same position,
        // times and count.
        const auto days = store::daysFromText(words[1]);
        if (!days)
            return arguments.badArguments(
                QStringLiteral("%1 is no day: use %2.").arg(platform::quotedField(words[1]), store::kDaySetHelp));
        // The first day's name is passed only so that dayAndTimes can check the two times; the day
        // it returns is not used.
        const DayAndTimes parsed = dayAndTimes(store::dayName(days->front()), words[3], words[4]);
        if (!parsed.error.isEmpty())
            return arguments.badArguments(parsed.error);
        const auto count = store::numberInRange(store::kNeedCountRange, words[5]);
        if (!count)
            return arguments.badArguments(store::rangeRefusal(store::kNeedCountRange, words[5]));
        // Checked before the database is opened. A position that is too long exits 1 (Refused),
        // not 2 like the malformed words above.
        if (const QString refusal = store::textTooLong(QStringLiteral("position"), words[2]); !refusal.isEmpty()) {
            printError(refusal); // as every text too long is refused
            return Refused;
        }
        return withDatabase(arguments.folder(), [&](Connection &db) {
            std::vector<planning::Need> needs;
            for (int day : *days)
                needs.push_back({0, day, words[2], parsed.from, parsed.to, int(*count)});
            // addNeeds receives all the needs in one call. refusedOnRule turns a rule's refusal
            // into exit 1; otherwise the new ids are printed one per line.
            return refusedOnRule([&] {
                for (qint64 id : planning::addNeeds(db, needs))
                    printLine(QString::number(id));
            });
        });
    }
    if (action == QLatin1String("list")) {
        // -1 stands both for no day and for an unknown name; words.size() tells the two cases
        // apart in the next check.
        const int day = words.size() == 2 ? store::dayFromName(words[1]) : -1;
        if (words.size() > 2 || (words.size() == 2 && day < 0))
            return arguments.badArguments(QStringLiteral("need list takes at most a DAY, monday to sunday."));
        return withDatabase(arguments.folder(), [&](Connection &db) { return listNeeds(db, day); });
    }
    if (action == QLatin1String("delete")) {
        // Exactly one word must follow delete, and it must be read as an id.
        const auto id = words.size() == 2 ? parseId(words[1]) : std::nullopt;
        if (!id)
            return arguments.badArguments(QStringLiteral("need delete takes one ID, a whole number."));
        return withDatabase(arguments.folder(),
                            [&](Connection &db) { return refusedOnRule([&] { planning::deleteNeed(db, *id); }); });
    }
    return arguments.unknownAction(action);
}

// shiftsched availability set EMPLOYEE-ID DAY FROM TO | off EMPLOYEE-ID DAY | clear EMPLOYEE-ID DAY
//                         | list [EMPLOYEE-ID]
int availabilityCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    // Read before the action is known. refusedEmployeeId has already refused a non-number, so a
    // set, off or clear that passes the count check below has an id here.
    const auto employeeId = words.size() > 1 ? parseId(words[1]) : std::nullopt;
    if (const int refused = refusedEmployeeId(arguments, words))
        return refused;
    if (action == QLatin1String("list")) {
        if (words.size() > 2)
            return arguments.badArguments(QStringLiteral("availability list takes at most an EMPLOYEE-ID."));
        // Without an id, employeeId is empty and every employee is listed.
        return withDatabase(arguments.folder(), [&](Connection &db) { return listAvailability(db, employeeId); });
    }
    // Counts include the action word: set EMPLOYEE-ID DAY FROM TO is 5 words, while off or clear
    // EMPLOYEE-ID DAY is 3.
    const int expected = action == QLatin1String("set")                                          ? 5
                         : action == QLatin1String("off") || action == QLatin1String("clear") ? 3
                                                                                                : 0;
    if (expected == 0)
        return arguments.badArguments(action.isEmpty() ? QStringLiteral("Say what to do: set, off, clear or list.")
                                                       : QStringLiteral("Unknown action %1.").arg(platform::quotedField(action)));
    if (words.size() != expected)
        return arguments.badArguments(QStringLiteral("Wrong number of arguments for availability %1.").arg(action));
    // For off and clear both times default to 0:00, so only the day is really checked, and those
    // times are then not used.
    const DayAndTimes parsed = dayAndTimes(words[2], words.value(3, QStringLiteral("0:00")),
                                           words.value(4, QStringLiteral("0:00")));
    if (!parsed.error.isEmpty())
        return arguments.badArguments(parsed.error);
    return withDatabase(arguments.folder(), [&](Connection &db) {
        // off stores Kind::Off and clear stores Kind::WholeDay, both with no windows; only set
        // uses the times.
        return refusedOnRule([&] {
            using Kind = planning::DayAvailability::Kind;
            if (action == QLatin1String("set"))
                // 12:00 AM as the end is the end of the day.
                planning::addWindow(db, *employeeId, parsed.day,
                                    {parsed.from, parsed.to == 0 ? planning::kMinutesPerDay : parsed.to});
            else
                planning::setDayAvailability(db, *employeeId, parsed.day,
                                             {action == QLatin1String("off") ? Kind::Off : Kind::WholeDay, {}});
        });
    });
}

// shiftsched rules set EMPLOYEE-ID [--max-hours H] ... [--wage AMOUNT] | clear EMPLOYEE-ID | list
int rulesCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    if (action == QLatin1String("list")) {
        if (words.size() != 1)
            return arguments.badArguments(QStringLiteral("rules list takes no more arguments."));
        // listRules already has the Connection-taking signature that withDatabase calls, so no
        // lambda is needed.
        return withDatabase(arguments.folder(), listRules);
    }
    if (action == QLatin1String("clear")) {
        const auto employeeId = words.size() == 2 ? parseId(words[1]) : std::nullopt;
        if (!employeeId)
            return arguments.badArguments(QStringLiteral("rules clear takes one EMPLOYEE-ID, a whole number."));
        return withDatabase(arguments.folder(), [&](Connection &db) {
            return refusedOnRule([&] { planning::clearRules(db, *employeeId); });
        });
    }
    if (action != QLatin1String("set"))
        return arguments.badArguments(action.isEmpty() ? QStringLiteral("Say what to do: set, clear or list.")
                                                       : QStringLiteral("Unknown action %1.").arg(platform::quotedField(action)));
    // rules set takes the id as its only positional word; the rules themselves come from options.
    const auto employeeId = words.size() == 2 ? parseId(words[1]) : std::nullopt;
    if (!employeeId)
        return arguments.badArguments(QStringLiteral("rules set takes one EMPLOYEE-ID, a whole number."));

    // Every option is read before anything is stored.
    std::vector<std::pair<double planning::Rules::*, double>> hours;
    for (const RuleOption &option : kHourOptions) {
        const QString name = QLatin1String(option.name);
        if (!arguments.isSet(name))
            continue;
        // Each hour option is checked against its own range; --min-shift, for example, is checked
        // against kShiftHoursRange. The first bad value exits 2 with the option named.
        const auto value = store::numberInRange(option.range, arguments.value(name));
        if (!value)
            return arguments.badArguments(
                QStringLiteral("--%1 %2").arg(name, store::rangeRefusal(option.range, arguments.value(name))));
        // Member pointer and value pairs, applied in table order once the database is open.
        hours.emplace_back(option.hours, *value);
    }
    std::optional<int> maxDays;
    if (arguments.isSet(QStringLiteral("max-days"))) {
        const QString text = arguments.value(QStringLiteral("max-days"));
        const auto days = store::numberInRange(store::kWorkingDaysRange, text);
        if (!days)
            return arguments.badArguments(QStringLiteral("--max-days ") + store::rangeRefusal(store::kWorkingDaysRange, text));
        maxDays = int(*days);
    }
    std::optional<std::optional<double>> wage; // "none" takes the wage away
    if (arguments.isSet(QStringLiteral("wage"))) {
        const QString text = arguments.value(QStringLiteral("wage"));
        // The outer optional says whether --wage was given, the inner one holds the wage. "none"
        // leaves the inner one empty, and so does a number out of range; the next check tells
        // these apart by the text.
        wage = text == QLatin1String("none") ? std::nullopt : store::numberInRange(store::kWageRange, text);
        if (text != QLatin1String("none") && !*wage)
            return arguments.badArguments(QStringLiteral("--wage ") + store::rangeRefusal(store::kWageRange, text)
                                          + QStringLiteral(" Or none: no wage."));
    }
    return withDatabase(arguments.folder(), [&](Connection &db) {
        return refusedOnRule([&] {
            // All changes are made to the rules inside one changeRules callback. Options that were
            // not given leave the members as changeRules passes them in.
            planning::changeRules(db, *employeeId, [&](planning::Rules &rules) {
                for (const auto &[member, value] : hours)
                    rules.*member = value;
                if (maxDays)
                    rules.maxDays = *maxDays;
                if (wage)
                    rules.wage = *wage;
            });
        });
    });
}

// shiftsched preference set EMPLOYEE-ID DAY prefer|avoid [FROM TO] | clear EMPLOYEE-ID DAY
//                       | list [EMPLOYEE-ID] [--csv]
int preferenceCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    const auto employeeId = words.size() > 1 ? parseId(words[1]) : std::nullopt;
    if (const int refused = refusedEmployeeId(arguments, words))
        return refused;
    if (action == QLatin1String("list")) {
        if (words.size() > 2)
            return arguments.badArguments(QStringLiteral("preference list takes at most an EMPLOYEE-ID."));
        return withDatabase(arguments.folder(), [&](Connection &db) {
            return listPreferences(db, employeeId, arguments.isSet(QStringLiteral("csv")));
        });
    }
    const bool set = action == QLatin1String("set");
    if (!set && action != QLatin1String("clear"))
        return arguments.badArguments(action.isEmpty() ? QStringLiteral("Say what to do: set, clear or list.")
                                                       : QStringLiteral("Unknown action %1.").arg(platform::quotedField(action)));
    // set takes 4 words for a whole-day wish, or 6 with FROM and TO, so a set with 5 words is
    // refused. clear takes 3.
    if (set ? words.size() != 4 && words.size() != 6 : words.size() != 3)
        return arguments.badArguments(QStringLiteral("Wrong number of arguments for preference %1.").arg(action));
    // Without times, the whole day: 0:00 to 0:00, whose end is the end of the day.
    const DayAndTimes parsed = dayAndTimes(words[2], words.value(4, QStringLiteral("0:00")),
                                           words.value(5, QStringLiteral("0:00")));
    if (!parsed.error.isEmpty())
        return arguments.badArguments(parsed.error);
    // clear needs no kind; Prefer only fills the field so the wish can be built, and
    // clearPreferences uses just its employee and day. For set, words[3] exists because of the
    // count check.
    const auto kind = set ? store::preferenceKind(words[3]) : std::optional(store::Preference::Kind::Prefer);
    if (!kind)
        return arguments.badArguments(
            QStringLiteral("%1 is no wish: use prefer or avoid.").arg(platform::quotedField(words[3])));
    // An end of 0 becomes kWholeDayEnd. With no times given, both times are 0, so the wish runs
    // from the start of the day to kWholeDayEnd.
    const store::Preference wish{*employeeId, parsed.day, *kind, parsed.from,
                                 parsed.to == 0 ? store::kWholeDayEnd : parsed.to};
    return withDatabase(arguments.folder(), [&](Connection &db) {
        return refusedOnRule([&] {
            if (set)
                planning::setPreference(db, wish);
            else
                planning::clearPreferences(db, wish.employeeId, wish.day);
        });
    });
}

} // namespace app::cli
