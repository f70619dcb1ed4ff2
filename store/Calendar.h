#pragma once
// A week of shifts as iCalendar files, one per employee, for the staff's phones
// and calendar programs: one event per shift on its weekday's date in the given
// week, the position as summary, local (floating) times, and a UID fixed by the
// week, the day and the shift, so that importing the file again updates the
// events instead of adding them twice.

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
// day index, given alongside) in the week starting on monday; stamp is the DTSTAMP.
QByteArray weekCalendar(const std::vector<std::pair<int, DayShift>> &shifts, QDate monday, const QDateTime &stamp);

// Writes one file per employee with shifts that week into folder (made when
// missing), named "ID-NAME.ics"; an existing file of the same name is replaced,
// all files together or none.
// Raises platform::Error when monday is no Monday.
std::vector<CalendarFile> writeWeekCalendars(platform::db::Connection &db, QDate monday, const QString &folder,
                                             const QDateTime &stamp);

} // namespace store
