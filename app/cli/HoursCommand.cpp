// "shiftsched hours": each employee's hours per day and for the week, as the
// "Weekly Hours" window shows them; --csv for other programs.

#include "app/cli/Commands.h"

#include "store/Csv.h"
#include "store/WeekTools.h"

#include <algorithm>
#include <cstdio>

namespace app::cli {

namespace {

using platform::db::Connection;

// Appended after a table row whose overLimit() is true; the CSV output does not carry it.
const QString kOverLimit = QStringLiteral("over 40 h");

// The day names in the order of their indexes, 0 to store::kDays - 1, shared by the table header
// and the CSV header.
QStringList dayHeaders()
{
    QStringList days;
    for (int day = 0; day < store::kDays; ++day)
        days << store::dayName(day);
    return days;
}

// One hoursText field for each entry of row.seconds, then one for the total, so the total comes
// last as the "Total" column expects.
QStringList hourFields(const store::WeekHours &row)
{
    QStringList fields;
    for (const int seconds : row.seconds)
        fields << store::hoursText(seconds);
    return fields << store::hoursText(row.total());
}

// The whole CSV is built in memory as one byte array and written with a single fwrite, then
// flushed. Day headers are lowercased, and names go through spreadsheetText.
int printCsv(Connection &db)
{
    QStringList header{QStringLiteral("id"), QStringLiteral("name")};
    for (const QString &day : dayHeaders())
        header << day.toLower();
    QByteArray text = store::csvRecord(header << QStringLiteral("total"));
    for (const store::WeekHours &row : store::weeklyHours(db))
        text += store::csvRecord(QStringList{QString::number(row.employeeId), store::spreadsheetText(row.name)}
                                + hourFields(row));
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
    return Done;
}

// Columns padded to their widest entry, names first; a week over 40 hours is marked.
int printTable(Connection &db)
{
    const std::vector<store::WeekHours> rows = store::weeklyHours(db);
    std::vector<QStringList> lines{QStringList{QStringLiteral("Employee")} + dayHeaders() + QStringList{QStringLiteral("Total")}};
    for (const store::WeekHours &row : rows)
        lines.push_back(QStringList{tabField(row.name)} + hourFields(row));
    // One width per column of the header line: the longest entry of that column across the header
    // and every row.
    std::vector<qsizetype> widths(std::size_t(lines.front().size()), 0);
    for (const QStringList &line : lines) {
        for (qsizetype column = 0; column < line.size(); ++column)
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], line[column].size());
    }
    for (std::size_t index = 0; index < lines.size(); ++index) {
        QString text = lines[index][0].leftJustified(widths[0]);
        for (qsizetype column = 1; column < lines[index].size(); ++column)
            text += QStringLiteral("  ") + lines[index][column].rightJustified(widths[std::size_t(column)]);
        if (index > 0 && rows[index - 1].overLimit())
            text += QStringLiteral("  ") + kOverLimit;
        printLine(text);
    }
    return Done;
}

} // namespace

// shiftsched hours [--csv]
int hoursCommand(const CommandArguments &arguments)
{
    // Extra words are rejected before the database is opened.
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("hours takes no more arguments."));
    // The --csv flag picks which printer withDatabase runs on the open connection; both printers
    // return Done.
    return withDatabase(arguments.folder(), arguments.isSet(QStringLiteral("csv")) ? printCsv : printTable);
}

} // namespace app::cli
