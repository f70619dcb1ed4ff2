#pragma once
// The week table: the week as a shop pins it up. A row per employee, grouped by
// position as the week grid groups them (position headings in name order, the
// roster's order within a group), a cell per day with the times of the shifts
// ("9:00 AM - 5:00 PM", a line each), "Off" or, on a dated week, the time off's
// reason; each row's hours of the week; the needs left short as a footnote.
// Every printout of it (pages, picture, HTML, CSV, a person's page) reads this
// one model.

#include "planning/Week.h"

#include <QDate>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace drawing {

inline const QString kOffText = QStringLiteral("Off");

struct WeekTableRow {
    bool heading = false;  // a position's heading: name holds the position
    qint64 employeeId = 0;
    QString name;
    QString position;
    std::array<QStringList, store::kDays> cells; // Monday first
    double hours = 0;
};

struct WeekTable {
    QString title;               // the week text and the department
    std::optional<QDate> monday; // when the week has a date
    std::vector<WeekTableRow> rows;
    QStringList shortfalls; // "Monday, Cook, 11:00 AM to 2:00 PM, 1 short"

    // "Monday", or "Monday" and its date ("7 Dec") on a dated week.
    QStringList dayHeading(int day) const;
    // "Monday, 7 December 2026" on a dated week, else "Monday".
    QString dayTitle(int day) const;
    std::vector<std::size_t> employeeRows() const;
};

// Which part of the week the table shows: one position's employees and needs
// (compared as everywhere else), one employee; everything when empty.
struct WeekTableFilter {
    QString position;
    std::optional<qint64> employeeId;
};

// The table of week. interval is the slot the shortfalls are counted in; they
// are left out when the table shows one employee, whose row alone says nothing
// of the shop's cover.
WeekTable weekTable(const planning::Week &week, planning::Interval interval, const QString &title,
                    std::optional<QDate> monday, const WeekTableFilter &filter = {});

// "9:00 AM - 5:00 PM": a shift's times, minutes of the day (the end past
// midnight taken modulo the day).
QString shiftTimesText(int timeIn, int timeOut);
// "9:00 AM": a minute of the day on the 12-hour clock.
QString clockTime(int minutes);

} // namespace drawing
