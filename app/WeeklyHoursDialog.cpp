/*
 * Builds the read-only weekly hours table from a week of hours and each employee's weekend and
 * late counts, then lets it be exported as CSV or printed. The constructor fills m_table with one
 * row per employee plus a totals row. It then hides that totals row and shows a cloned copy of it
 * in the one-row m_totals table under the scrolling rows, kept in line by the header's resize
 * signal and the horizontal scroll bar. exportCsv writes the CSV from the stored week rather than
 * from the table. print renders html(), which walks every cell of m_table, the hidden totals row
 * included.
 */
#include "app/WeeklyHoursDialog.h"

#include "planning/PayAndLimits.h"
#include "platform/ErrorTrap.h"
#include "platform/PictureFile.h"
#include "platform/SaveTarget.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <array>
#include <numeric>

namespace app {

namespace {

// Foreground of a weekly total that planning::hoursMark flags; only the on-screen table shows it,
// as html() carries bold but no colour.
const QColor kOverLimitColour(176, 0, 0);
const QString kTitle = QStringLiteral("Weekly Hours");

// Makes a cell that can be selected but not edited, centred vertically whatever horizontal
// alignment is asked for.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

WeeklyHoursDialog::WeeklyHoursDialog(planning::HoursWithRules week, QHash<qint64, planning::Burdens> burdens,
                                     platform::Services &services, QWidget *parent)
    : QDialog(parent), m_week(std::move(week)), m_services(services)
{
    // Taken from m_week after the move, so the reference points at the member, which outlives the
    // constructor, and not at the moved-from parameter.
    const std::vector<store::WeekHours> &rows = m_week.rows;
    const bool anyWage = m_week.anyWage;
    setWindowTitle(kTitle);
    QStringList headers{QStringLiteral("Employee")};
    for (int day = 0; day < store::kDays; ++day)
        headers << store::dayName(day);
    headers << QStringLiteral("Total");
    if (anyWage)
        headers << QStringLiteral("Cost");
    // Columns run Employee, one per day, Total, Cost only when some wage is set, then Weekend and
    // Late; weekendColumn is counted after the optional Cost, so the two count columns move one
    // place right when Cost is shown.
    const int weekendColumn = int(headers.size());
    headers << QStringLiteral("Weekend") << QStringLiteral("Late");

    // One row per employee, then the day's totals.
    m_table = new QTableWidget(int(rows.size()) + 1, int(headers.size()), this);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 0 is Employee and the days follow, so Total comes right after the last day and Cost,
    // when shown, right after Total.
    const int totalColumn = store::kDays + 1;
    double totalCost = 0;
    for (int row = 0; row < int(rows.size()); ++row) {
        const store::WeekHours &hours = rows[std::size_t(row)];
        m_table->setItem(row, 0, cell(hours.name, Qt::AlignLeft));
        for (int day = 0; day < store::kDays; ++day)
            m_table->setItem(row, day + 1, cell(store::hoursText(hours.seconds[std::size_t(day)]), Qt::AlignRight));
        QTableWidgetItem *total = cell(store::hoursText(hours.total()), Qt::AlignRight);
        // The same per-employee rules decide both the bold red mark and the week's cost.
        const planning::Rules employeeRules = m_week.rulesOf(hours);
        // A non-empty mark means the total is outside the employee's limits; the mark's text also
        // becomes the cell's tooltip.
        if (const QString mark = planning::hoursMark(hours.total(), employeeRules); !mark.isEmpty()) {
            QFont bold = total->font();
            bold.setBold(true);
            total->setFont(bold);
            total->setForeground(kOverLimitColour);
            total->setToolTip(QStringLiteral("This week: %1").arg(mark));
        }
        m_table->setItem(row, totalColumn, total);
        // QHash::value gives a default Burdens for an employee id with no entry, so every row
        // still gets its Weekend and Late cells.
        const planning::Burdens burden = burdens.value(hours.employeeId);
        m_table->setItem(row, weekendColumn, cell(QString::number(burden.weekend), Qt::AlignRight));
        m_table->setItem(row, weekendColumn + 1, cell(QString::number(burden.late), Qt::AlignRight));
        // Only an employee for whom weekCost yields a value gets a Cost cell and adds to
        // totalCost; for the others that cell stays empty.
        if (const auto cost = planning::weekCost(hours.total(), employeeRules)) {
            m_table->setItem(row, totalColumn + 1, cell(planning::moneyText(*cost), Qt::AlignRight));
            totalCost += *cost;
        }
    }
    // Day totals start at zero and add each employee's seconds for that day; the weekend and late
    // counts are summed the same way.
    std::array<int, store::kDays> perDay{};
    planning::Burdens allBurdens;
    for (const store::WeekHours &hours : rows) {
        for (int day = 0; day < store::kDays; ++day)
            perDay[std::size_t(day)] += hours.seconds[std::size_t(day)];
        allBurdens.weekend += burdens.value(hours.employeeId).weekend;
        allBurdens.late += burdens.value(hours.employeeId).late;
    }
    // Bold hours cell for the totals row; html() reads the bold back and wraps the text in <b>.
    const auto boldCell = [](int seconds) {
        QTableWidgetItem *item = cell(store::hoursText(seconds), Qt::AlignRight);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        return item;
    };
    // The totals row is the row after the last employee, so with no employees it is row 0.
    const int sumRow = int(rows.size());
    m_table->setItem(sumRow, 0, cell(QStringLiteral("Total"), Qt::AlignLeft));
    for (int day = 0; day < store::kDays; ++day)
        m_table->setItem(sumRow, day + 1, boldCell(perDay[std::size_t(day)]));
    // The week's total is the sum of the day totals, e.g. day totals of 8 h and 16 h with the
    // other days empty give 24 h.
    m_table->setItem(sumRow, totalColumn, boldCell(std::accumulate(perDay.begin(), perDay.end(), 0)));
    m_table->setItem(sumRow, weekendColumn, cell(QString::number(allBurdens.weekend), Qt::AlignRight));
    m_table->setItem(sumRow, weekendColumn + 1, cell(QString::number(allBurdens.late), Qt::AlignRight));
    // Widths are measured while the totals row is still visible, so its figures count in the
    // widths the pinned table copies.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch); // names take the spare width

    // The totals row pinned under the scrolling rows: a one-row table that follows
    // the columns' widths and the sideways scroll.
    m_totals = new QTableWidget(1, m_table->columnCount(), this);
    m_totals->horizontalHeader()->hide();
    m_totals->verticalHeader()->hide();
    m_totals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_totals->setFocusPolicy(Qt::NoFocus);
    // Clones each totals cell, font included, and copies each column width; a column with no
    // totals item, such as Cost, stays empty in the pinned row.
    for (int column = 0; column < m_table->columnCount(); ++column) {
        if (const QTableWidgetItem *item = m_table->item(sumRow, column))
            m_totals->setItem(0, column, item->clone());
        m_totals->setColumnWidth(column, m_table->columnWidth(column));
    }
    // Exactly one row high plus the top and bottom frame, so the pinned row never scrolls or grows
    // with the dialog.
    m_totals->setFixedHeight(m_totals->rowHeight(0) + 2 * m_totals->frameWidth());
    // Hidden rather than removed, so table() and html() still have the totals as the last row.
    m_table->setRowHidden(sumRow, true);
    // Keeps each pinned column as wide as the column above it when the user drags a header
    // section.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_totals,
            [this](int column, int, int width) { m_totals->setColumnWidth(column, width); });
    // The pinned table's scroll bar is hidden but still moves its view, so the totals slide
    // sideways with the rows.
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, m_totals->horizontalScrollBar(),
            &QScrollBar::setValue);

    QString noteText = QStringLiteral("Hours per day and week; a shift that ends before it starts runs past "
                                      "midnight. Totals above an employee's maximum (40 h unless set) or below "
                                      "their minimum are in bold red. Weekend: shifts starting on Saturday or "
                                      "Sunday; late: shifts ending at or after 10 PM or past midnight.");
    // The total cost appears only in the note, not as a cell of the totals row.
    if (anyWage)
        noteText += QStringLiteral(" Total cost: %1.").arg(planning::moneyText(totalCost));
    auto *note = new QLabel(noteText, this);
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton *exportButton = buttons->addButton(QStringLiteral("Export CSV..."), QDialogButtonBox::ActionRole);
    QPushButton *printButton = buttons->addButton(QStringLiteral("Print..."), QDialogButtonBox::ActionRole);
    // Print is bound to the platform's print shortcut, and the tooltip shows that key sequence.
    printButton->setShortcut(QKeySequence::Print);
    printButton->setToolTip(QStringLiteral("Print (%1)").arg(QKeySequence(QKeySequence::Print).toString()));
    connect(exportButton, &QPushButton::clicked, this, &WeeklyHoursDialog::exportCsv);
    connect(printButton, &QPushButton::clicked, this, &WeeklyHoursDialog::print);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_table);
    layout->addWidget(m_totals);
    layout->addSpacing(6);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(760, 420);
}

void WeeklyHoursDialog::exportCsv()
{
    // Any error while choosing the file or writing it goes to the messages service under this name
    // and code 100.
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("WeeklyHoursDialog.exportCsv"));
    trap(100, [&] {
        QString path = m_services.fileDialogs.saveFileName(this, QStringLiteral("Export CSV"),
                                                           QStringLiteral("CSV Files (*.csv)"),
                                                           platform::suggestedFile(m_services, kTitle, QStringLiteral(".csv")));
        // An empty path means the file dialog was cancelled, so nothing is written.
        if (path.isEmpty())
            return;
        // Adds the extension only when it is missing in any case, so "week.CSV" is kept as it is.
        if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            path += QStringLiteral(".csv");
        // Stops without writing when overwriting an existing file is not allowed.
        if (!platform::mayOverwrite(m_services, path))
            return;
        platform::rememberFolder(m_services, path);
        // The CSV comes from the stored week, not from the table's cells.
        const QByteArray text = planning::hoursCsv(m_week);
        platform::saveThrough(path, platform::TargetFile::Replace, [&](QIODevice &device) { device.write(text); });
        m_services.messages.inform(QStringLiteral("Done."));
    });
}

void WeeklyHoursDialog::print()
{
    platform::ErrorTrap trap(m_services.messages, QStringLiteral("WeeklyHoursDialog.print"));
    trap(100, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(kTitle);
        printer.setPageOrientation(QPageLayout::Landscape);
        // A false answer means the print dialog was cancelled; the suggested name is used when
        // printing to a PDF file.
        if (!m_services.printDialogs.choosePrinter(this, printer, platform::suggestedFile(m_services, kTitle, QStringLiteral(".pdf"))))
            return;
        // An output file name is set only when printing to a file, and then its folder is
        // remembered like a saved file's.
        if (!printer.outputFileName().isEmpty())
            platform::rememberFolder(m_services, printer.outputFileName());
        QTextDocument document;
        document.setHtml(html());
        document.print(&printer);
    });
}

QString WeeklyHoursDialog::html() const
{
    QString text = QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>").arg(kTitle);
    for (int column = 0; column < m_table->columnCount(); ++column)
        text += QStringLiteral("<th>%1</th>").arg(m_table->horizontalHeaderItem(column)->text().toHtmlEscaped());
    text += QStringLiteral("</tr>");
    // Walks every row, including the hidden totals row, so the printed page ends with the totals.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        text += QStringLiteral("<tr>");
        for (int column = 0; column < m_table->columnCount(); ++column) {
            const QTableWidgetItem *item = m_table->item(row, column);
            const QString cellText = item ? item->text().toHtmlEscaped() : QString();
            const bool bold = item && item->font().bold();
            // The first column is left-aligned and the rest right-aligned, as in the table; bold
            // cells keep their bold.
            text += QStringLiteral("<td align=\"%1\">%2</td>")
                        .arg(column == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                             bold ? QStringLiteral("<b>%1</b>").arg(cellText) : cellText);
        }
        text += QStringLiteral("</tr>");
    }
    return text + QStringLiteral("</table>");
}

} // namespace app
