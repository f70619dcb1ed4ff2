#pragma once
// The week table and a person's week as web pages to send to staff: one file
// each, UTF-8, styles on the elements themselves, no script and nothing fetched
// from elsewhere; the table scrolls sideways on a phone instead of shrinking,
// and both print as they are.

#include "drawing/WeekTable.h"

#include <QByteArray>

namespace drawing {

QByteArray weekTableHtml(const WeekTable &table);
// row: an employee's row of table.
QByteArray personWeekHtml(const WeekTable &table, std::size_t row);

} // namespace drawing
