#pragma once
// One employee's week, to hand out: the week's title, their name and position,
// each day with its date on a dated week and their shifts ("Off", or the time
// off's reason), and their hours; large enough to read at arm's length. Painted
// in points on any QPainter.

#include "drawing/WeekTable.h"

class QPainter;
class QPagedPaintDevice;

namespace drawing {

class PersonWeekPainter {
public:
    // row: an employee's row of table; width: the page's in points.
    PersonWeekPainter(const WeekTable &table, std::size_t row, double width);
    double height() const { return m_height; }
    void paint(QPainter &painter) const;

private:
    const WeekTable &m_table;
    const WeekTableRow &m_row;
    double m_width = 0;
    double m_dayWidth = 0;
    std::array<double, store::kDays> m_dayHeights{};
    double m_height = 0;
};

// A page per employee of the table on a paged device (a PDF, the printer).
void paintPersonPages(const WeekTable &table, QPagedPaintDevice &device);

} // namespace drawing
