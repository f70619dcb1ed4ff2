#pragma once
// The week table in files: a PDF of pages (A4 landscape unless a layout is
// given), one PNG picture of the whole table, one HTML page or CSV; and each
// person's week: a PDF with a page per employee, or a PNG or HTML file per
// employee beside the path, named after them. Every file is written whole or
// not at all (platform::TargetError, platform::Error otherwise).

#include "drawing/WeekTable.h"

#include <QPageLayout>

namespace drawing {

enum class TableFormat { Pdf, Png, Html, Csv };
// By the path's suffix, ignoring case; nullopt for any other.
std::optional<TableFormat> tableFormatOf(const QString &path);

// Landscape A4 with margins of 10 mm.
QPageLayout weekTablePageLayout();

void saveWeekTable(const WeekTable &table, const QString &path, const QPageLayout &layout = weekTablePageLayout());

// The files of --per-employee: path itself for a PDF; for a PNG or HTML path
// "DIR/week.html", one "DIR/week-NAME.html" per employee in the table's order,
// the name made safe for a file name and a clash (ignoring case) numbered
// "week-NAME-2.html".
QStringList personFilePaths(const WeekTable &table, const QString &path);
// Writes them; a PDF in portrait A4 unless a layout is given.
void savePersonWeeks(const WeekTable &table, const QString &path, const QPageLayout &layout = QPageLayout());

// A name as part of a file name on any common file system: no separators,
// reserved or control characters (each becomes "_"), no blanks or dots at its
// ends, at most 80 characters; "employee" when nothing is left.
QString safeFileName(const QString &name);

} // namespace drawing
