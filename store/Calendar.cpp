#include "store/Calendar.h"

#include "platform/db/Transaction.h"
#include "store/ExportFile.h"
#include "store/Roster.h"

#include <QDir>
#include <QLocale>
#include <QMap>

#include <libical/ical.h>

#include <memory>

namespace store {

using platform::db::Connection;

namespace {

using Component = std::unique_ptr<icalcomponent, void (*)(icalcomponent *)>;

// A wall-clock time, as the sheet shows it: no zone, and no arithmetic through
// the machine's zone, which would move it by the hour of a change of the clock.
icaltimetype floatingTime(QDate date, QTime time)
{
    icaltimetype floating = icaltime_null_time();
    floating.year = date.year();
    floating.month = date.month();
    floating.day = date.day();
    floating.hour = time.hour();
    floating.minute = time.minute();
    floating.second = time.second();
    floating.is_date = 0;
    floating.zone = nullptr; // no zone: the shift is at that time wherever the phone is
    return floating;
}

QByteArray utf8(const QString &text) { return text.toUtf8(); }

// ordinal: the shift's place among its employee's shifts of that day (0 the first):
// with the date and the employee it names the same shift of the same week in every
// export, whatever row ids the shifts have now.
icalcomponent *event(int day, int ordinal, const DayShift &shift, QDate monday, const icaltimetype &stamp)
{
    const QDate date = monday.addDays(day);
    const int seconds = shiftSeconds(shift.timeIn, shift.timeOut);
    const QByteArray uid = utf8(QStringLiteral("%1-%2-%3-%4@shiftsched")
                                    .arg(date.toString(QStringLiteral("yyyyMMdd")), dayName(day).toLower())
                                    .arg(shift.employeeId)
                                    .arg(ordinal + 1));
    // Line breaks are escaped by the library; any other control character has no
    // place in a calendar's text and is dropped.
    QString position = shift.position;
    position.removeIf([](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\n'); });
    const QByteArray summary = utf8(position);

    icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(uid.constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(vevent, icalproperty_new_dtstart(floatingTime(date, shift.timeIn)));
    // An end must lie after the start; a shift of no length has none, as the
    // standard reads an event without an end as ending when it starts.
    if (seconds > 0)
        icalcomponent_add_property(
            vevent, icalproperty_new_dtend(floatingTime(date.addDays(shift.timeOut < shift.timeIn ? 1 : 0), shift.timeOut)));
    icalcomponent_add_property(vevent, icalproperty_new_summary(summary.constData()));
    return vevent;
}

QString fileNameFor(const Employee &employee)
{
    QString name;
    for (const QChar c : employee.name) {
        if (c.isLetterOrNumber())
            name += c;
        else if (!name.endsWith(QLatin1Char('-')))
            name += QLatin1Char('-');
    }
    name = name.left(60);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    // The id keeps two employees of one name apart.
    return QString::number(employee.id) + (name.isEmpty() ? QString() : QLatin1Char('-') + name) + QStringLiteral(".ics");
}

} // namespace

QString notAMondayMessage(QDate monday)
{
    if (!monday.isValid())
        return QStringLiteral("The week must be given by the date of its Monday (YYYY-MM-DD).");
    if (monday.dayOfWeek() == Qt::Monday)
        return QString();
    return QStringLiteral("%1 is a %2: give the Monday that starts the week (%3).")
        .arg(monday.toString(Qt::ISODate), QLocale::c().dayName(monday.dayOfWeek()),
             monday.addDays(1 - monday.dayOfWeek()).toString(Qt::ISODate));
}

QByteArray weekCalendar(const std::vector<std::pair<int, DayShift>> &shifts, QDate monday, const QDateTime &stamp)
{
    const Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT), icalcomponent_free);
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Brenmoor Software//shiftsched//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const icaltimetype utcStamp = icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
    int ordinal = 0;
    for (std::size_t index = 0; index < shifts.size(); ++index) {
        const auto &[day, shift] = shifts[index];
        ordinal = index > 0 && shifts[index - 1].first == day ? ordinal + 1 : 0;
        icalcomponent_add_component(calendar.get(), event(day, ordinal, shift, monday, utcStamp));
    }
    char *text = icalcomponent_as_ical_string_r(calendar.get());
    if (!text)
        throw platform::Error(QStringLiteral("The calendar could not be written: %1")
                                  .arg(QString::fromUtf8(icalerror_strerror(icalerrno))));
    const QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

std::vector<CalendarFile> writeWeekCalendars(Connection &db, QDate monday, const QString &folder,
                                             const QDateTime &stamp)
{
    if (const QString refused = notAMondayMessage(monday); !refused.isEmpty())
        throw platform::Error(refused);

    std::vector<Employee> roster;
    QMap<qint64, std::vector<std::pair<int, DayShift>>> shiftsOf;
    {
        platform::db::Transaction snapshot(db, platform::db::Transaction::Kind::Read);
        roster = loadRoster(db);
        for (int day = 0; day < kDays; ++day) {
            for (DayShift &shift : dayShifts(db, day))
                shiftsOf[shift.employeeId].emplace_back(day, std::move(shift));
        }
    }

    makeExportFolder(folder);
    std::vector<CalendarFile> files;
    std::vector<ExportFile> texts;
    for (const Employee &employee : roster) {
        const auto shifts = shiftsOf.constFind(employee.id);
        if (shifts == shiftsOf.cend())
            continue; // a calendar holds at least one event
        const QString path = QDir(folder).filePath(fileNameFor(employee));
        texts.push_back({path, weekCalendar(*shifts, monday, stamp)});
        files.push_back({path, employee.name, int(shifts->size())});
    }
    writeExportFiles(texts);
    return files;
}

} // namespace store
