// "shiftsched grid": the week grid as a PNG or a PDF to pin up or send to staff,
// drawn by the window's own painter; titled with the working week's text and
// department as the session keeps them, on its interval.

#include "cli/Commands.h"

#include "drawing/WeekGridFile.h"
#include "drawing/WeekGridPainter.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "session/WorkSession.h"

#include <QFileInfo>

namespace app::cli {

QString printedWeekTitle(const CommandArguments &arguments, session::WorkSession &session)
{
    // A saved week is titled with its own week text and department.
    if (const auto date = planning::dateFromText(arguments.value(QStringLiteral("week-of")))) {
        if (const auto saved = planning::loadSavedWeek(session.db(), *date))
            return WeekGridPainter::titleOf(saved->settings.weekText, saved->settings.department);
    }
    return WeekGridPainter::titleOf(session.weekText(), session.department());
}

// shiftsched grid --out FILE.png|FILE.pdf [--position NAME] [--interval STEP]
int gridCommand(const CommandArguments &arguments)
{
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("Unexpected argument: ") + arguments.positional().first());
    const QString out = arguments.value(QStringLiteral("out"));
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
        return arguments.badArguments(QStringLiteral("--out must name a .png or .pdf file."));
    const QString path = QFileInfo(out).absoluteFilePath();
    const QString position = arguments.value(QStringLiteral("position"));
    std::optional<planning::Interval> interval;
    if (arguments.isSet(QStringLiteral("interval"))) {
        interval = planning::intervalFromWord(arguments.value(QStringLiteral("interval")));
        if (!interval)
            return arguments.badArguments(QStringLiteral("--interval is hourly, half-hour or 15-minutes."));
    }
    if (const std::optional<int> refused = refusedTarget(path))
        return *refused;
    return withSession(arguments.folder(), [&](session::WorkSession &session) {
        const QString title = printedWeekTitle(arguments, session);
        return withWeekOf(arguments, session.db(), [&](platform::db::Connection &db) {
            WeekGridPainter grid;
            grid.setWeek(planning::loadWeek(db), interval.value_or(session.interval()), position);
            if (!position.isEmpty() && grid.rows().empty()) {
                printError(QStringLiteral("shiftsched: no employee has the position %1.").arg(tabField(position)));
                return int(Refused);
            }
            grid.setTitle(title);
            const int result = refusedOnFileError([&] { saveGrid(grid, path); });
            if (result == Done)
                printLine(path);
            return result;
        });
    });
}

} // namespace app::cli
