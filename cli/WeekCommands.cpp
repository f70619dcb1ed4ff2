// "shiftsched week" and "timeoff": saved weeks with dates (save, list, show,
// open, delete, the hours history) and employees' time off. A bad date, id or
// number exits 2; what a rule of the data refuses exits 1 with its message; a
// database failure, also a bad row of a saved week, exits 3. Nothing is written
// unless the whole change is.

#include "cli/Commands.h"

#include "planning/PayAndLimits.h"
#include "planstore/SavedWeekView.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekHistory.h"
#include "planstore/WeekStore.h"
#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "session/WorkSession.h"
#include "store/Csv.h"
#include "store/Ranges.h"
#include "store/WeekTools.h"

#include <cstdio>

namespace app::cli {

namespace {

using platform::db::Connection;

// This hint ends every bad-date message made by badDate.
const QString kDateHint = QStringLiteral("write the date as YYYY-MM-DD, e.g. 2026-12-07");

std::optional<QDate> dateArgument(const QString &text) { return planning::dateFromText(text); }

QString badDate(const QString &text)
{
    return QStringLiteral("%1 is no date: %2.").arg(platform::quotedField(text), kDateHint);
}

// This is a shorthand for the seconds-to-hours text shared by the list and history outputs.
QString hours(int seconds) { return store::hoursText(seconds); }

int listWeeks(Connection &db, bool csv)
{
    const std::vector<planning::SavedWeekSummary> weeks = planning::listWeeks(db);
    QByteArray text;
    // The CSV output gets a header row; the tab-separated output has none.
    if (csv)
        text += store::csvRecord({QStringLiteral("date"), QStringLiteral("week"), QStringLiteral("shifts"),
                                  QStringLiteral("hours"), QStringLiteral("cost")});
    for (const planning::SavedWeekSummary &week : weeks) {
        // A week without a cost gets an empty last field, not zero.
        const QString cost = week.cost ? planning::moneyText(*week.cost) : QString();
        const QStringList fields{planning::dateText(week.monday),
                                 csv ? store::spreadsheetText(week.weekText) : tabField(week.weekText),
                                 QString::number(week.shifts), hours(week.seconds), cost};
        // CSV records go through csvRecord, and spreadsheetText is applied to the week text. Plain
        // output joins the fields with tabs and ends each line with a newline. Both are written
        // through writeCsvOutput.
        text += csv ? store::csvRecord(fields) : fields.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    writeCsvOutput(text);
    return Done;
}

int showWeek(Connection &db, const planning::StoredWeekKey &key)
{
    const std::optional<planning::SavedWeek> week = planning::loadSavedWeek(db, key);
    // The key came from findSavedWeek in the same connection. If loading now finds nothing, the
    // command is Refused with no message.
    if (!week)
        return Refused; // deleted meanwhile
    // A day heading is printed for all seven days, even empty ones. The full shift list is scanned
    // for each day, so shifts keep their stored order within a day.
    for (int day = 0; day < store::kDays; ++day) {
        printLine(store::dayName(day));
        for (const planning::SavedShift &shift : week->shifts) {
            if (shift.day == day)
                printLine(QString::number(shift.id) + QLatin1Char('\t') + platform::longTimeText(shift.timeIn)
                          + QLatin1Char('\t') + platform::longTimeText(shift.timeOut) + QLatin1Char('\t')
                          + tabField(shift.name));
        }
    }
    return Done;
}

int openWeek(session::WorkSession &session, QDate date, std::optional<QDate> as, bool discard)
{
    std::optional<planning::OpenedWeek> opened;
    // opened is filled only when no rule refused the open. A refusal returns before opened is
    // dereferenced.
    if (const int refused = refusedOnRule([&] { opened = session.openWeek(date, as, discard); }); refused != Done)
        return refused;
    printLine(QStringLiteral("The week of %1 opened as the week of %2: %3.")
                  .arg(planning::dateText(opened->week.monday), planning::dateText(opened->as),
                       store::counted(int(opened->week.shifts.size() - opened->leftOut.size()), "shift")));
    for (const planning::SavedShift &shift : opened->leftOut)
        printLine(QStringLiteral("Left out, deleted since: %1 (%2), %3 %4 to %5")
                      .arg(tabField(shift.name), tabField(shift.position), store::dayName(shift.day),
                           platform::longTimeText(shift.timeIn), platform::longTimeText(shift.timeOut)));
    return Done;
}

// The history table: one column per week, then the total, the average, the
// employee's minimum and maximum and the cost; a week outside the limits marked "*".
int printHistory(Connection &db, int weeks, bool csv)
{
    const planning::History history = planning::weekHistory(db, weeks);
    std::vector<QStringList> lines;
    // Spreadsheets get lower-case column names, as the other CSV files have.
    const auto word = [csv](const char *text) {
        const QString name = QLatin1String(text);
        return csv ? name.toLower() : name;
    };
    // CSV output has an extra leading "id" column, and all its column names are lower-case. Text
    // output uses "Employee" for the name column.
    QStringList header{word(csv ? "Name" : "Employee")};
    if (csv)
        header.prepend(QStringLiteral("id"));
    for (const QDate monday : history.mondays)
        header << planning::dateText(monday);
    header << word("Total") << word("Average") << word("Min") << word("Max");
    // The Cost column appears only when some employee has a wage. Rows without a cost then get an
    // empty field.
    if (history.anyWage)
        header << word("Cost");
    lines.push_back(header);
    for (const planning::HistoryRow &row : history.rows) {
        QStringList fields{csv ? store::spreadsheetText(row.name) : tabField(row.name)};
        if (csv)
            fields.prepend(row.employeeId > 0 ? QString::number(row.employeeId) : QString());
        for (std::size_t week = 0; week < row.seconds.size(); ++week)
            fields << hours(row.seconds[week]) + (!csv && row.outsideLimits(week) ? QStringLiteral("*") : QString());
        // The average is rounded to the nearest second by adding 0.5 and truncating. For example,
        // 3599.6 becomes 3600.
        fields << hours(row.total()) << hours(int(row.averageSeconds() + 0.5))
               << planning::hoursNumber(row.rules.minHours) << planning::hoursNumber(row.rules.maxHours);
        if (history.anyWage)
            fields << (row.cost ? planning::moneyText(*row.cost) : QString());
        lines.push_back(fields);
    }
    if (csv) {
        QByteArray text;
        for (QStringList &line : lines)
            text += store::csvRecord(line);
        writeCsvOutput(text);
        return Done;
    }
    // Each column is as wide as its longest cell across the header and every row.
    std::vector<qsizetype> widths(std::size_t(header.size()), 0);
    for (const QStringList &line : lines) {
        for (qsizetype column = 0; column < line.size(); ++column)
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], line[column].size());
    }
    for (const QStringList &line : lines) {
        // The name column is left-aligned and every other column is right-aligned, with two spaces
        // between columns. trimmed then drops the padding at the line's ends.
        QString text = line[0].leftJustified(widths[0]);
        for (qsizetype column = 1; column < line.size(); ++column)
            text += QStringLiteral("  ") + line[column].rightJustified(widths[std::size_t(column)]);
        printLine(text.trimmed());
    }
    // With no saved week, the header is still printed before this line.
    if (history.mondays.empty())
        printLine(QStringLiteral("No week is saved yet."));
    return Done;
}

int listTimeOff(Connection &db, std::optional<qint64> employeeId)
{
    // An unknown employee id is refused before anything is listed. Without an id, every employee's
    // time off is listed.
    if (employeeId && !store::employeeExists(db, *employeeId)) {
        printError(QStringLiteral("No employee has the id %1.").arg(*employeeId));
        return Refused;
    }
    // Names come from the roster. A period whose employee is not in the roster gets an empty name
    // field.
    QHash<qint64, QString> names;
    for (const store::Employee &employee : store::loadRoster(db))
        names.insert(employee.id, employee.name);
    for (const planning::TimeOff &period : planning::loadTimeOff(db, employeeId))
        printLine(QStringList{QString::number(period.id), QString::number(period.employeeId),
                              tabField(names.value(period.employeeId)), planning::dateText(period.from),
                              planning::dateText(period.to), tabField(period.reason)}
                      .join(QLatin1Char('\t')));
    return Done;
}

} // namespace

// shiftsched week save DATE [--replace] [--week TEXT] [--department TEXT] [--interval STEP] | list [--csv]
//                 | show DATE | open DATE [--as DATE] [--discard] | delete DATE | hours [--last N] [--csv]
int weekCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    const bool csv = arguments.isSet(QStringLiteral("csv"));
    if (action == QLatin1String("list")) {
        if (words.size() != 1)
            return arguments.badArguments(QStringLiteral("week list takes no more arguments."));
        return withDatabase(arguments.folder(), [&](Connection &db) { return listWeeks(db, csv); });
    }
    if (action == QLatin1String("hours")) {
        if (words.size() != 1)
            return arguments.badArguments(QStringLiteral("week hours takes no more arguments."));
        // Without --last, the history covers planning::kDefaultHistoryWeeks weeks.
        int last = planning::kDefaultHistoryWeeks;
        if (arguments.isSet(QStringLiteral("last"))) {
            bool ok = false;
            // Surrounding blanks are ignored. A non-number, zero or a negative count is refused.
            last = arguments.value(QStringLiteral("last")).trimmed().toInt(&ok);
            if (!ok || last < 1)
                return arguments.badArguments(QStringLiteral("--last takes a number of weeks, 1 or more."));
        }
        return withDatabase(arguments.folder(), [&](Connection &db) { return printHistory(db, last, csv); });
    }
    const bool known = action == QLatin1String("save") || action == QLatin1String("show")
                       || action == QLatin1String("open") || action == QLatin1String("delete");
    // Anything other than list, hours, save, show, open and delete ends here as an unknown action.
    if (!known)
        return arguments.unknownAction(action);
    if (words.size() != 2)
        return arguments.badArguments(QStringLiteral("week %1 takes one DATE.").arg(action));
    if (action == QLatin1String("show") || action == QLatin1String("delete")) {
        // Also a row of another program's whose date is no Monday, garbage or NULL, as its message names it.
        return withDatabase(arguments.folder(), [&](Connection &db) {
            // The lookup goes by the raw word, not by a parsed date, so a stored row with an odd
            // date can still be found.
            const std::optional<planning::StoredWeekKey> key = planning::findSavedWeek(db, words[1]);
            if (!key) {
                // When nothing is found, a parseable date gets "not saved" with the Monday of its
                // week and Refused. A word that is no date is a bad argument instead.
                if (const auto date = dateArgument(words[1]))
                    printError(QStringLiteral("No week of %1 is saved.").arg(planning::dateText(planning::mondayOf(*date))));
                else
                    return arguments.badArguments(badDate(words[1]));
                return int(Refused);
            }
            if (action == QLatin1String("show"))
                return showWeek(db, *key);
            // delete prints nothing on success.
            planning::deleteWeek(db, *key);
            return int(Done);
        });
    }
    // open and save, unlike show and delete, need a word that parses as a date.
    const auto date = dateArgument(words[1]);
    if (!date)
        return arguments.badArguments(badDate(words[1]));
    if (action == QLatin1String("open")) {
        std::optional<QDate> as;
        // --as is optional. When it is given, it must parse as a date just like DATE.
        if (arguments.isSet(QStringLiteral("as"))) {
            as = dateArgument(arguments.value(QStringLiteral("as")));
            if (!as)
                return arguments.badArguments(badDate(arguments.value(QStringLiteral("as"))));
        }
        return withSession(arguments.folder(), [&](session::WorkSession &session) {
            return openWeek(session, *date, as, arguments.isSet(QStringLiteral("discard")));
        });
    }
    // save: the window's settings unless given.
    std::optional<planning::Interval> interval;
    if (arguments.isSet(QStringLiteral("interval"))) {
        interval = planning::intervalFromWord(arguments.value(QStringLiteral("interval")));
        if (!interval)
            return arguments.badArguments(QStringLiteral("--interval is hourly, half-hour or 15-minutes."));
    }
    return withSession(arguments.folder(), [&](session::WorkSession &session) {
        // The settings start from those the session would save for that week's Monday. Each option
        // given then overrides one field.
        planning::WeekSettings settings = session.settingsSavedAs(planning::mondayOf(*date));
        if (arguments.isSet(QStringLiteral("week")))
            settings.weekText = arguments.value(QStringLiteral("week"));
        if (arguments.isSet(QStringLiteral("department")))
            settings.department = arguments.value(QStringLiteral("department"));
        settings.interval = interval.value_or(settings.interval);
        return refusedOnRule([&] {
            // saveWeek returns the Monday the week was stored under. Without --replace it may
            // refuse an existing week, and refusedOnRule turns that into the exit code.
            const QDate monday =
                planning::saveWeek(session.db(), *date, settings, arguments.isSet(QStringLiteral("replace")));
            // The session takes on the saved settings and Monday only after the save itself has
            // succeeded.
            session.takeWeek(settings, monday, monday);
            printLine(QStringLiteral("The working week is saved as the week of %1.").arg(planning::dateText(monday)));
        });
    });
}

// shiftsched timeoff add EMPLOYEE-ID FROM TO [--reason TEXT] | list [EMPLOYEE-ID] | delete ID
int timeOffCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    if (action == QLatin1String("list")) {
        const auto employeeId = words.size() == 2 ? parseId(words[1]) : std::nullopt;
        // list takes no more than one extra word, and that word must be an id.
        if (words.size() > 2 || (words.size() == 2 && !employeeId))
            return arguments.badArguments(QStringLiteral("timeoff list takes at most an EMPLOYEE-ID, a whole number."));
        return withDatabase(arguments.folder(), [&](Connection &db) { return listTimeOff(db, employeeId); });
    }
    if (action == QLatin1String("delete")) {
        // delete takes exactly one extra word, and it must be an id.
        const auto id = words.size() == 2 ? parseId(words[1]) : std::nullopt;
        if (!id)
            return arguments.badArguments(QStringLiteral("timeoff delete takes one ID, a whole number."));
        return withDatabase(arguments.folder(),
                            [&](Connection &db) { return refusedOnRule([&] { planning::deleteTimeOff(db, *id); }); });
    }
    if (action != QLatin1String("add"))
        return arguments.unknownAction(action);
    if (words.size() != 4)
        return arguments.badArguments(QStringLiteral("timeoff add takes EMPLOYEE-ID FROM TO."));
    const auto employeeId = parseId(words[1]);
    if (!employeeId)
        return arguments.badArguments(QStringLiteral("%1 is no employee id: use a whole number.").arg(platform::quotedField(words[1])));
    const auto from = dateArgument(words[2]), to = dateArgument(words[3]);
    // The message names the first date that failed: FROM if it did not parse, otherwise TO.
    if (!from || !to)
        return arguments.badArguments(badDate(from ? words[3] : words[2]));
    // The period is built with id 0 before insertion. The reason is empty when --reason is not
    // given.
    const planning::TimeOff period{0, *employeeId, *from, *to, arguments.value(QStringLiteral("reason"))};
    // The length check comes first and exits Refused. A period refused by timeOffRefusal below is
    // reported as a bad argument instead.
    if (const QString tooLong = store::textTooLong(QStringLiteral("reason"), period.reason); !tooLong.isEmpty()) {
        printError(tooLong); // as every text too long is refused
        return Refused;
    }
    if (const QString refused = planning::timeOffRefusal(period); !refused.isEmpty())
        return arguments.badArguments(refused);
    return withDatabase(arguments.folder(), [&](Connection &db) {
        // On success, stdout carries just the new period's id.
        return refusedOnRule([&] { printLine(QString::number(planning::addTimeOff(db, period))); });
    });
}

int withWeekOf(const CommandArguments &arguments, Connection &db, const std::function<int(Connection &)> &job)
{
    // Without --week-of, the job runs on the working week as it is.
    if (!arguments.isSet(QStringLiteral("week-of")))
        return job(db);
    const auto date = dateArgument(arguments.value(QStringLiteral("week-of")));
    if (!date)
        return arguments.badArguments(badDate(arguments.value(QStringLiteral("week-of"))));
    // The view stays alive for the whole job and is destroyed only after job returns.
    const std::unique_ptr<planning::SavedWeekView> view = planning::SavedWeekView::make(db, *date);
    return job(db);
}

} // namespace app::cli
