/*
 * Builds the week table, or one employee's week, as a standalone UTF-8 HTML document. Each text
 * from the table is escaped before it goes into markup, and each cell carries its own inline style
 * from kCell, so no stylesheet is needed. weekTableHtml writes a header row of days, then a row
 * per employee, with position headings spanning all columns, then the shortfall list.
 * personWeekHtml writes one row per day for a single row of the table. Both hand their body to
 * page(), which adds the doctype, the title and the body's styling.
 */
#include "drawing/WeekTableHtml.h"

namespace drawing {

namespace {

// Border, padding and top alignment shared by every cell. Each use appends its own declarations
// after it, so the string must keep ending with a semicolon.
const QString kCell = QStringLiteral("border: 1px solid #999; padding: 6px 8px; vertical-align: top;");

QString escaped(const QString &text) { return text.toHtmlEscaped(); }
// Lines of a cell, each kept whole.
QString lines(const QStringList &cell)
{
    QStringList escapedLines;
    for (const QString &line : cell)
        escapedLines << escaped(line);
    // Escaping each line before joining keeps the <br> tags themselves from being escaped. An
    // empty cell gives an empty string.
    return escapedLines.join(QStringLiteral("<br>"));
}

// Only a cell holding exactly the single kOffText line is greyed; that text alongside other lines
// stays black. The leading space lets the result follow the last declaration inside a style
// attribute.
QString offStyle(const QStringList &cell) { return cell == QStringList{kOffText} ? QStringLiteral(" color: #666;") : QString(); }

QByteArray page(const QString &title, const QString &body)
{
    // The title is escaped here, but body goes in as it is, so callers must pass markup they have
    // already escaped. Both placeholders are filled in one arg call, so a "%2" typed into a title
    // is not substituted again.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<title>%1</title>\n</head>\n"
                          "<body style=\"font-family: Arial, 'Liberation Sans', Helvetica, sans-serif; font-size: 16px; "
                          "line-height: 1.35; color: #000; background: #fff; margin: 12px;\">\n%2</body>\n</html>\n")
        .arg(escaped(title), body)
        .toUtf8();
}

QString heading(const QString &title)
{
    return QStringLiteral("<h1 style=\"font-size: 20px; margin: 0 0 12px;\">%1</h1>\n").arg(escaped(title));
}

} // namespace

QByteArray weekTableHtml(const WeekTable &table)
{
    QString body = heading(table.title);
    body += QStringLiteral("<div style=\"overflow-x: auto;\">\n<table style=\"border-collapse: collapse;\">\n<thead>\n<tr>");
    const QString head = QStringLiteral("<th scope=\"col\" style=\"%1 background: #e1e5ec; text-align: %2;\">%3</th>");
    body += head.arg(kCell, QStringLiteral("left"), QStringLiteral("Employee"));
    // A day heading may have several lines; lines() puts them in one header cell separated by
    // <br>.
    for (int day = 0; day < store::kDays; ++day)
        body += head.arg(kCell, QStringLiteral("center"), lines(table.dayHeading(day)));
    body += head.arg(kCell, QStringLiteral("right"), QStringLiteral("Hours"));
    body += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (const WeekTableRow &row : table.rows) {
        if (row.heading) {
            // The colspan of kDays + 2 covers the employee column, every day and the hours column.
            // The number fills %1 first; the second arg call then fills %2 and %3.
            body += QStringLiteral("<tr><th colspan=\"%1\" scope=\"rowgroup\" style=\"%2 background: #eef1f6; text-align: left;\">%3</th></tr>\n")
                        .arg(store::kDays + 2)
                        .arg(kCell, escaped(row.name));
            continue;
        }
        body += QStringLiteral("<tr><th scope=\"row\" style=\"%1 text-align: left; font-weight: normal;\">%2</th>")
                    .arg(kCell, escaped(row.name));
        for (const QStringList &cell : row.cells)
            body += QStringLiteral("<td style=\"%1 text-align: center; white-space: nowrap;%2\">%3</td>")
                        .arg(kCell, offStyle(cell), lines(cell));
        body += QStringLiteral("<td style=\"%1 text-align: right;\">%2</td></tr>\n").arg(kCell, planning::hoursNumber(row.hours));
    }
    body += QStringLiteral("</tbody>\n</table>\n</div>\n");
    // The paragraph and list appear only when there is at least one shortfall.
    if (!table.shortfalls.isEmpty()) {
        body += QStringLiteral("<p style=\"margin-top: 12px;\">Short of the needs:</p>\n<ul>\n");
        for (const QString &shortfall : table.shortfalls)
            body += QStringLiteral("<li>%1</li>\n").arg(escaped(shortfall));
        body += QStringLiteral("</ul>\n");
    }
    return page(table.title, body);
}

QByteArray personWeekHtml(const WeekTable &table, std::size_t index)
{
    // index must name an employee row: its name, position and cells are read below.
    const WeekTableRow &row = table.rows.at(index);
    QString body = QStringLiteral("<p style=\"margin: 0 0 4px; color: #555;\">%1</p>\n").arg(escaped(table.title));
    body += heading(row.name);
    body += QStringLiteral("<p style=\"margin: 0 0 12px; color: #555;\">%1</p>\n").arg(escaped(row.position));
    body += QStringLiteral("<table style=\"border-collapse: collapse; width: 100%; max-width: 32em;\">\n<tbody>\n");
    for (int day = 0; day < store::kDays; ++day) {
        // Cells are indexed by day, so the row needs at least kDays of them.
        const QStringList &cell = row.cells[std::size_t(day)];
        // %1 appears twice and both are filled with kCell by the same multi-arg call.
        body += QStringLiteral("<tr><th scope=\"row\" style=\"%1 text-align: left;\">%2</th><td style=\"%1%3\">%4</td></tr>\n")
                    .arg(kCell, escaped(table.dayTitle(day)), offStyle(cell), lines(cell));
    }
    body += QStringLiteral("</tbody>\n</table>\n<p style=\"font-weight: bold;\">Hours this week: %1</p>\n")
                .arg(planning::hoursNumber(row.hours));
    // The document title puts the person's name before the table's title.
    return page(row.name + QStringLiteral(" — ") + table.title, body);
}

} // namespace drawing
