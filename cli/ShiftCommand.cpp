/*
 * Handles the "shift" subcommand: it checks the word count, day names, ids, the --employee option
 * and both times before any database is opened, so that a bad argument never reaches the data.
 * Each action then runs in a helper. "list" reads through a bare connection. The other actions go
 * through a WorkSession's shift edit service. The helpers turn the service's EditOutcome into
 * output: a shift id or summary line on stdout, refusals and rule warnings on stderr.
 * refusedOutcome picks the exit code for add, edit and delete. copy and clear always finish Done.
 */
#include "cli/Commands.h"

#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "session/ShiftEdits.h"
#include "session/WorkSession.h"
#include "store/Roster.h"
#include "store/WeekTools.h"

namespace app::cli {

namespace {

using platform::db::Connection;

// The refusal of the editing service as the command line words it: the overlap
// with, on a line of its own, what it clashes with.
int refusedOutcome(const session::EditOutcome &outcome, int day, qint64 id, std::optional<qint64> employeeId)
{
    using Refusal = session::EditOutcome::Refusal;
    // Each refusal kind gets its own wording. None is the only kind that yields Done; every other
    // kind prints to stderr and yields Refused.
    switch (outcome.refusal) {
    case Refusal::None:
        return Done;
    case Refusal::Overlaps:
        printError(QStringLiteral("Schedule already exists. "));
        // The "Schedule already exists." line is always printed. The description of the clashing
        // shift follows on its own line only when the service supplied one.
        if (!outcome.reason.isEmpty())
            printError(outcome.reason);
        return Refused;
    case Refusal::NoSuchEmployee:
        // The windows only offer employees of the roster; a shift of nobody would
        // be stored yet never listed.
        printError(QStringLiteral("No employee has the id %1.").arg(employeeId.value_or(0)));
        return Refused;
    case Refusal::NoSuchShift:
        // The day appears by name, as store::dayName gives it, not as its index.
        printError(QStringLiteral("No shift has the id %1 on %2.").arg(id).arg(store::dayName(day)));
        return Refused;
    case Refusal::EmptyShift:
    case Refusal::Changed:
        // These two kinds carry their own message in the outcome, so no day, id or employee is
        // added to it.
        printError(outcome.refusalText());
        return Refused;
    }
    // This is reached only if refusal holds a value outside the enumerators listed above. It is
    // treated as a refusal rather than as success.
    return Refused;
}

// A stored shift's newly broken rules, a line each on stderr in the windows'
// words: a warning, not a refusal, so the exit code stays Done.
void printWarnings(const session::EditOutcome &outcome)
{
    for (const QString &warning : planning::warningTexts(outcome.warnings))
        printError(warning);
}

int addShift(session::WorkSession &session, int day, qint64 employeeId, const QString &timeIn, const QString &timeOut)
{
    // The new shift goes in with 0 in its id slot. shiftTime can convert the two times directly
    // because shiftCommand has already run each through parseTimeText.
    const session::EditOutcome outcome =
        session.shifts().add({day, 0, employeeId, store::shiftTime(timeIn), store::shiftTime(timeOut)});
    // On a refusal, 0 stands for the shift id, since no shift exists yet.
    if (!outcome.done())
        return refusedOutcome(outcome, day, 0, employeeId);
    // On success, stdout carries just the first stored shift's id, so scripts can capture it.
    // Warnings go to stderr afterwards.
    printLine(QString::number(outcome.stored.front().id));
    printWarnings(outcome);
    return Done;
}

int editShift(session::WorkSession &session, int day, qint64 shiftId, std::optional<qint64> employeeId,
              const QString &timeIn, const QString &timeOut)
{
    const session::EditOutcome outcome =
        session.shifts().edit(day, shiftId, employeeId, store::shiftTime(timeIn), store::shiftTime(timeOut));
    // Warnings are printed before the refusal check, so whatever the outcome lists is shown. The
    // exit code then comes from refusedOutcome, which is Done when nothing was refused.
    printWarnings(outcome);
    return refusedOutcome(outcome, day, shiftId, employeeId);
}

int listShifts(Connection &db, int day)
{
    // Each shift is one tab-separated line: id, time in, time out, employee. The text fields go
    // through tabField.
    for (const store::ShiftRow &row : store::listDay(db, day))
        printLine(QString::number(row.id) + QLatin1Char('\t') + tabField(row.timeIn.toString()) + QLatin1Char('\t')
                  + tabField(row.timeOut.toString()) + QLatin1Char('\t') + tabField(row.employee));
    return Done;
}

int deleteShift(session::WorkSession &session, int day, qint64 shiftId)
{
    // A removal names no employee, so nullopt is passed. A NoSuchEmployee refusal would print id
    // 0.
    return refusedOutcome(session.shifts().remove(day, shiftId), day, shiftId, std::nullopt);
}

int copyShifts(session::WorkSession &session, int fromDay, int toDay)
{
    store::CopyResult result;
    // copyDay fills result with what was copied. The summary is printed and the command is Done
    // whatever the counts are.
    session.shifts().copyDay(fromDay, toDay, &result);
    printLine(store::copySummary(result, fromDay, toDay));
    return Done;
}

int clearShifts(session::WorkSession &session, int day)
{
    const session::EditOutcome outcome = session.shifts().clearDay(day);
    // Clearing an empty day is not a refusal: it reports the count of removed shifts, which can be
    // zero, and exits Done.
    printLine(QStringLiteral("%1 of %2 deleted.").arg(store::counted(int(outcome.removed.size()), "shift"), store::dayName(day)));
    return Done;
}

} // namespace

// shiftsched shift add DAY EMPLOYEE-ID TIME-IN TIME-OUT | list DAY | delete DAY SHIFT-ID
//                  | edit DAY SHIFT-ID TIME-IN TIME-OUT [--employee ID] | copy FROM-DAY TO-DAY | clear DAY
int shiftCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    const bool edit = action == QLatin1String("edit");
    // This is the exact number of positional words, the action word included. add and edit take
    // action, day, id and two times (5). list and clear take action and day (2). delete and copy
    // take action and two more words (3). Any other action maps to 0.
    const int expected = action == QLatin1String("add") || edit                                ? 5
                         : action == QLatin1String("list") || action == QLatin1String("clear")  ? 2
                         : action == QLatin1String("delete") || action == QLatin1String("copy") ? 3
                                                                                                : 0;
    if (expected == 0)
        return arguments.unknownAction(action);
    // The count must match exactly. For example, "shift list monday tuesday" has 3 words against
    // the 2 expected and is refused.
    if (words.size() != expected)
        return arguments.badArguments(QStringLiteral("Wrong number of arguments for shift %1.").arg(action));
    std::optional<qint64> employee;
    // An id is parsed first, but --employee is accepted only with edit. With any other action the
    // "belongs to shift edit" message wins, even for a valid number. With edit, an unparsable
    // value gets the "no id" message.
    if (arguments.isSet(QStringLiteral("employee"))) {
        employee = parseId(arguments.value(QStringLiteral("employee")));
        if (!edit || !employee)
            return arguments.badArguments(edit ? QStringLiteral("%1 is no id: use a whole number.")
                                                     .arg(platform::quotedField(arguments.value(QStringLiteral("employee"))))
                                               : QStringLiteral("--employee belongs to shift edit."));
    }
    // Every action's second word is a day. A negative result means the name was not one of monday
    // to sunday.
    const int day = store::dayFromName(words[1]);
    if (day < 0)
        return arguments.badArguments(QStringLiteral("%1 is no day: use monday to sunday.").arg(platform::quotedField(words[1])));

    // list only reads, so it opens a plain connection rather than a session.
    if (action == QLatin1String("list"))
        return withDatabase(arguments.folder(), [&](Connection &db) { return listShifts(db, day); });
    if (action == QLatin1String("clear"))
        return withSession(arguments.folder(), [&](session::WorkSession &session) { return clearShifts(session, day); });
    if (action == QLatin1String("copy")) {
        const int toDay = store::dayFromName(words[2]);
        if (toDay < 0)
            return arguments.badArguments(QStringLiteral("%1 is no day: use monday to sunday.").arg(platform::quotedField(words[2])));
        // Copying a day onto itself is refused as a bad argument before a session is opened.
        if (toDay == day)
            return arguments.badArguments(QStringLiteral("Copy to another day than the one copied."));
        return withSession(arguments.folder(), [&](session::WorkSession &session) { return copyShifts(session, day, toDay); });
    }

    // The third word means the employee id for add and the shift id for edit and delete. The error
    // message names it accordingly.
    const auto id = parseId(words[2]);
    if (!id)
        return arguments.badArguments(QStringLiteral("%1 is not %2 id: use a whole number.")
                                          .arg(platform::shownField(words[2]),
                                               action == QLatin1String("add") ? QStringLiteral("an employee")
                                                                              : QStringLiteral("a shift")));
    if (action == QLatin1String("delete"))
        return withSession(arguments.folder(), [&](session::WorkSession &session) { return deleteShift(session, day, *id); });

    // Both times are checked before the session opens, so one bad time changes nothing. A word
    // containing CR or LF is refused even if parseTimeText would accept it.
    for (const QString &time : {words[3], words[4]}) {
        // A line break is no blank a time may end with, as it is in a time box.
        if (time.contains(QLatin1Char('\n')) || time.contains(QLatin1Char('\r')) || !platform::parseTimeText(time))
            return arguments.badArguments(
                QStringLiteral("%1 is no time of day: write it as %2 or 09:15.")
                    .arg(platform::quotedField(time), platform::timeListText(QTime(9, 15))));
    }
    if (edit)
        return withSession(arguments.folder(), [&](session::WorkSession &session) {
            // employee stays nullopt when --employee was not given.
            return editShift(session, day, *id, employee, words[3], words[4]);
        });
    return withSession(arguments.folder(),
                       [&](session::WorkSession &session) { return addShift(session, day, *id, words[3], words[4]); });
}

} // namespace app::cli
