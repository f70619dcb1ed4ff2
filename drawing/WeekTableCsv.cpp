/*
 * Writes the week table as CSV: a header record, then one record per employee row, with headings
 * skipped. The day columns are named by ISO date on a dated week, else by lowercase day name.
 */
#include "drawing/WeekTableCsv.h"

#include "store/Csv.h"

namespace drawing {

QByteArray weekTableCsv(const WeekTable &table)
{
    QStringList header{QStringLiteral("position"), QStringLiteral("employee_id"), QStringLiteral("name")};
    for (int day = 0; day < store::kDays; ++day)
        header << (table.monday ? table.monday->addDays(day).toString(Qt::ISODate) : store::dayName(day).toLower());
    header << QStringLiteral("hours");
    QByteArray csv = store::csvRecord(header);
    for (const WeekTableRow &row : table.rows) {
        if (row.heading)
            continue;
        // Texts pass through store::spreadsheetText; the id and the hours are numbers and are
        // written as they are.
        QStringList fields{store::spreadsheetText(row.position), QString::number(row.employeeId),
                           store::spreadsheetText(row.name)};
        for (const QStringList &cell : row.cells)
            fields << store::spreadsheetText(cell.join(QStringLiteral("; ")));
        fields << planning::hoursNumber(row.hours);
        csv += store::csvRecord(fields);
    }
    return csv;
}

} // namespace drawing
