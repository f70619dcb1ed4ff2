// "shiftsched ical --week-of YYYY-MM-DD --out DIR": one calendar file per
// employee with the shifts of that week.

#include "cli/Commands.h"

#include "platform/TerminalText.h"
#include "store/Calendar.h"
#include "store/WeekTools.h"

#include <QDir>

namespace app::cli {

// shiftsched ical --week-of YYYY-MM-DD --out DIR
int icalCommand(const CommandArguments &arguments)
{
    const QString weekOf = QStringLiteral("week-of"), out = QStringLiteral("out");
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("Unexpected argument %1.").arg(platform::quotedField(arguments.positional().front())));
    const QDate monday = QDate::fromString(arguments.value(weekOf), QStringLiteral("yyyy-MM-dd"));
    if (const QString refused = store::notAMondayMessage(monday); !refused.isEmpty())
        return arguments.badArguments(refused);
    if (arguments.value(out).isEmpty())
        return arguments.badArguments(QStringLiteral("--out needs a folder."));
    const QString folder = QDir(arguments.value(out)).absolutePath();

    return withDatabase(arguments.folder(), [&](platform::db::Connection &opened) {
        return withWeekOf(arguments, opened, [&](platform::db::Connection &db) { return refusedOnFileError([&] {
            const auto files = store::writeWeekCalendars(db, monday, folder, QDateTime::currentDateTimeUtc());
            for (const store::CalendarFile &file : files)
                printLine(QStringLiteral("%1 of %2 written to %3")
                              .arg(store::counted(file.events, "shift"), tabField(file.employee), file.path));
            if (files.empty())
                printLine(QStringLiteral("Nobody works that week: no calendar written."));
        }); });
    });
}

} // namespace app::cli
