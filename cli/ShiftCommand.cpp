#include "cli/Commands.h"

#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "store/EmptyShift.h"
#include "store/Roster.h"
#include "store/WeekTools.h"

namespace app::cli {

namespace {

using platform::db::Connection;

// The overlap refusal and, on a line of its own, what it clashes with.
void printOverlap(Connection &db, int day, qint64 employeeId, const QString &timeIn, const QString &timeOut,
                  qint64 exceptShiftId = 0)
{
    printError(QStringLiteral("Schedule already exists. "));
    if (const QString clash = store::describeClash(db, day, employeeId, timeIn, timeOut, exceptShiftId);
        !clash.isEmpty())
        printError(clash);
}

bool refusedAsEmpty(const QString &timeIn, const QString &timeOut)
{
    if (!store::isEmptyShift(store::shiftTime(timeIn), store::shiftTime(timeOut)))
        return false;
    printError(store::kEmptyShiftRefusal);
    return true;
}

int addShift(Connection &db, int day, qint64 employeeId, const QString &timeIn, const QString &timeOut)
{
    if (refusedAsEmpty(timeIn, timeOut))
        return Refused;
    switch (store::addScheduleIfFree(db, day, employeeId, timeIn, timeOut)) {
    case store::AddScheduleResult::NoSuchEmployee:
        // The windows only offer employees of the roster; a shift of nobody would
        // be stored yet never listed.
        printError(QStringLiteral("No employee has the id %1.").arg(employeeId));
        return Refused;
    case store::AddScheduleResult::Overlaps:
        printOverlap(db, day, employeeId, timeIn, timeOut);
        return Refused;
    case store::AddScheduleResult::Added:
        break;
    }
    printLine(QString::number(db.lastInsertId()));
    return Done;
}

int editShift(Connection &db, int day, qint64 shiftId, std::optional<qint64> employeeId, const QString &timeIn,
              const QString &timeOut)
{
    if (refusedAsEmpty(timeIn, timeOut))
        return Refused;
    switch (store::editShift(db, day, shiftId, employeeId, timeIn, timeOut)) {
    case store::EditShiftResult::NoSuchShift:
        printError(QStringLiteral("No shift has the id %1 on %2.").arg(shiftId).arg(store::dayName(day)));
        return Refused;
    case store::EditShiftResult::NoSuchEmployee:
        printError(QStringLiteral("No employee has the id %1.").arg(employeeId.value_or(0)));
        return Refused;
    case store::EditShiftResult::Overlaps: {
        const auto shift = store::shiftRecord(db, day, shiftId);
        printOverlap(db, day, employeeId.value_or(shift ? shift->employeeId : 0), timeIn, timeOut, shiftId);
        return Refused;
    }
    case store::EditShiftResult::Saved:
        break;
    }
    return Done;
}

int listShifts(Connection &db, int day)
{
    for (const store::ShiftRow &row : store::listDay(db, day))
        printLine(QString::number(row.id) + QLatin1Char('\t') + tabField(row.timeIn.toString()) + QLatin1Char('\t')
                  + tabField(row.timeOut.toString()) + QLatin1Char('\t') + tabField(row.employee));
    return Done;
}

int deleteShift(Connection &db, int day, qint64 shiftId)
{
    store::deleteSchedule(db, day, shiftId);
    if (db.rowsAffected() == 0) {
        printError(QStringLiteral("No shift has the id %1 on %2.").arg(shiftId).arg(store::dayName(day)));
        return Refused;
    }
    return Done;
}

int copyShifts(Connection &db, int fromDay, int toDay)
{
    printLine(store::copySummary(store::copyDay(db, fromDay, toDay), fromDay, toDay));
    return Done;
}

int clearShifts(Connection &db, int day)
{
    const int deleted = store::clearDay(db, day);
    printLine(QStringLiteral("%1 of %2 deleted.").arg(store::counted(deleted, "shift"), store::dayName(day)));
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
    const int expected = action == QLatin1String("add") || edit                                ? 5
                         : action == QLatin1String("list") || action == QLatin1String("clear")  ? 2
                         : action == QLatin1String("delete") || action == QLatin1String("copy") ? 3
                                                                                                : 0;
    if (expected == 0)
        return arguments.unknownAction(action);
    if (words.size() != expected)
        return arguments.badArguments(QStringLiteral("Wrong number of arguments for shift %1.").arg(action));
    std::optional<qint64> employee;
    if (arguments.isSet(QStringLiteral("employee"))) {
        employee = parseId(arguments.value(QStringLiteral("employee")));
        if (!edit || !employee)
            return arguments.badArguments(edit ? QStringLiteral("%1 is no id: use a whole number.")
                                                     .arg(platform::quotedField(arguments.value(QStringLiteral("employee"))))
                                               : QStringLiteral("--employee belongs to shift edit."));
    }
    const int day = store::dayFromName(words[1]);
    if (day < 0)
        return arguments.badArguments(QStringLiteral("%1 is no day: use monday to sunday.").arg(platform::quotedField(words[1])));

    if (action == QLatin1String("list"))
        return withDatabase(arguments.folder(), [&](Connection &db) { return listShifts(db, day); });
    if (action == QLatin1String("clear"))
        return withDatabase(arguments.folder(), [&](Connection &db) { return clearShifts(db, day); });
    if (action == QLatin1String("copy")) {
        const int toDay = store::dayFromName(words[2]);
        if (toDay < 0)
            return arguments.badArguments(QStringLiteral("%1 is no day: use monday to sunday.").arg(platform::quotedField(words[2])));
        if (toDay == day)
            return arguments.badArguments(QStringLiteral("Copy to another day than the one copied."));
        return withDatabase(arguments.folder(), [&](Connection &db) { return copyShifts(db, day, toDay); });
    }

    const auto id = parseId(words[2]);
    if (!id)
        return arguments.badArguments(QStringLiteral("%1 is not %2 id: use a whole number.")
                                          .arg(platform::shownField(words[2]),
                                               action == QLatin1String("add") ? QStringLiteral("an employee")
                                                                              : QStringLiteral("a shift")));
    if (action == QLatin1String("delete"))
        return withDatabase(arguments.folder(), [&](Connection &db) { return deleteShift(db, day, *id); });

    for (const QString &time : {words[3], words[4]}) {
        // A line break is no blank a time may end with, as it is in a time box.
        if (time.contains(QLatin1Char('\n')) || time.contains(QLatin1Char('\r')) || !platform::parseTimeText(time))
            return arguments.badArguments(
                QStringLiteral("%1 is no time of day: write it as %2 or 09:15.")
                    .arg(platform::quotedField(time), platform::timeListText(QTime(9, 15))));
    }
    if (edit)
        return withDatabase(arguments.folder(),
                            [&](Connection &db) { return editShift(db, day, *id, employee, words[3], words[4]); });
    return withDatabase(arguments.folder(),
                        [&](Connection &db) { return addShift(db, day, *id, words[3], words[4]); });
}

} // namespace app::cli
