#pragma once
// A week of shifts as iCalendar files, one per employee, for the staff's phones
// and calendar programs: one event per shift on its weekday's date in the given
// week, the position as summary, and a UID fixed by the date, the employee and
// the shift's place among theirs that day, so that importing the file again
// updates the events instead of adding them twice.
//
// Times are floating local times (no TZID): a shift is at the wall-clock time the
// sheet shows, in whatever zone the calendar is, on every date; a night shift ends
// on the next date at its time out. A time that the zone skips that night (02:30
// when the clocks go forward) stays as written, and a calendar reads it with the
// offset before the change, as RFC 5545 has it (02:30 shows as 03:30).

#include "store/ShiftDatabase.h"
#include "store/WeekTools.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

namespace store {

struct CalendarFile {
    QString path;
    QString employee;
    int events = 0;
};

// The text of "monday is a ..." when the date does not start a week; empty when it does.
QString notAMondayMessage(QDate monday);

// The VCALENDAR of one employee's shifts (each shift's day is its DayShift's
// day index, given alongside), by day and time in, in the week starting on
// monday; stamp is the DTSTAMP.
QByteArray weekCalendar(const std::vector<std::pair<int, DayShift>> &shifts, QDate monday, const QDateTime &stamp);

// Writes one file per employee with shifts that week into folder (made when
// missing), named "ID-NAME.ics"; an existing file of the same name is replaced,
// all files together or none.
// Raises platform::Error when monday is no Monday.
std::vector<CalendarFile> writeWeekCalendars(platform::db::Connection &db, QDate monday, const QString &folder,
                                             const QDateTime &stamp);

} // namespace store
