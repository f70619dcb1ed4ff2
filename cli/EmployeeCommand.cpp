/*
 * Adds, lists and deletes employees from the command line. employeeCommand checks the action word
 * and how many words follow it before any database is opened, so bad arguments give BadArguments
 * without touching the data. It then runs one of three helpers on the connection withDatabase
 * opens. A helper that refuses prints its reason on stderr and returns Refused.
 */
#include "cli/Commands.h"

#include "platform/TerminalText.h"
#include "store/Roster.h"

namespace app::cli {

namespace {

using platform::db::Connection;

// The checks run before anything is written. An empty field is refused here first;
// store::employeeTooLong then returns a message, or an empty text when both fields fit.
int addEmployee(Connection &db, const QString &name, const QString &position)
{
    // The employee dialog saves nothing while a field is empty.
    if (name.isEmpty() || position.isEmpty()) {
        printError(QStringLiteral("The name and the position must not be empty."));
        return Refused;
    }
    if (const QString tooLong = store::employeeTooLong(name, position); !tooLong.isEmpty()) {
        printError(tooLong);
        return Refused;
    }
    store::addEmployee(db, name, position);
    // The printed id is the one the insert just made, the same number that "employee delete ID"
    // takes.
    printLine(QString::number(db.lastInsertId()));
    return Done;
}

int listEmployees(Connection &db)
{
    // One line per employee: id, name and position, separated by tabs; tabField keeps each stored
    // text inside its own field on one line.
    for (const store::Employee &employee : store::loadRoster(db))
        printLine(QString::number(employee.id) + QLatin1Char('\t') + tabField(employee.name) + QLatin1Char('\t')
                  + tabField(employee.position));
    return Done;
}

int deleteEmployee(Connection &db, qint64 id)
{
    // A false result means no row had the id; an id that matches nothing is refused rather than
    // passed over in silence.
    if (!store::deleteEmployee(db, id)) {
        printError(QStringLiteral("No employee has the id %1.").arg(id));
        return Refused;
    }
    return Done;
}

} // namespace

// shiftsched employee add NAME POSITION | list | delete ID
int employeeCommand(const CommandArguments &arguments)
{
    const QStringList words = arguments.positional();
    const QString action = words.value(0);
    if (action == QLatin1String("add")) {
        // Exactly three words: "add", the name and the position, so a name with blanks must be
        // quoted, e.g. employee add "Ann Lee" Nurse.
        if (words.size() != 3)
            return arguments.badArguments(QStringLiteral("employee add takes a NAME and a POSITION."));
        return withDatabase(arguments.folder(), [&](Connection &db) { return addEmployee(db, words[1], words[2]); });
    }
    if (action == QLatin1String("list")) {
        if (words.size() != 1)
            return arguments.badArguments(QStringLiteral("employee list takes no more arguments."));
        return withDatabase(arguments.folder(), listEmployees);
    }
    if (action == QLatin1String("delete")) {
        if (words.size() != 2)
            return arguments.badArguments(QStringLiteral("employee delete takes one ID, a whole number."));
        // Only decimal digits are an id: "12" passes, while "-3" or "1e2" is rejected before the
        // database opens.
        const auto id = parseId(words[1]);
        if (!id)
            return arguments.badArguments(QStringLiteral("%1 is not an employee id.").arg(platform::shownField(words[1])));
        return withDatabase(arguments.folder(), [&](Connection &db) { return deleteEmployee(db, *id); });
    }
    // This covers both a missing action (value(0) of an empty list is an empty text) and any
    // unknown word.
    return arguments.unknownAction(action);
}

} // namespace app::cli
