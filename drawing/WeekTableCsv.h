#pragma once
// The week table as CSV (RFC 4180, UTF-8) for other programs: a record per
// employee with their position, id, name, each day's cell (its lines joined by
// "; ") and their hours; texts kept from running in a spreadsheet.

#include "drawing/WeekTable.h"

#include <QByteArray>

namespace drawing {

QByteArray weekTableCsv(const WeekTable &table);

} // namespace drawing
