/*
 * Lays out and paints the week table for a page of a given size in points. The constructor calls
 * layOut for every body size from kLargest down to kSmallest, first with times on one line and
 * then on two. It keeps the result with the fewest pages, then the largest size, then one-line
 * times. Each trial overwrites the widths, heights and page list, so the winner is laid out once
 * more before paintPage and height read that state. paintWeekTablePages builds one painter for the
 * device's size and paints each page in turn.
 */
#include "drawing/WeekTablePainter.h"

#include "drawing/Print.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

// Body sizes in points; the title uses the body size plus 4.
constexpr int kLargest = 14;
constexpr int kSmallest = 9;
const QColor kRule(150, 150, 150);
const QColor kHeaderFill(225, 229, 236);
const QColor kHeadingFill(238, 241, 246);
const QColor kStripe(248, 248, 248);
const QColor kQuiet(110, 110, 110);
// The same wrap flag is used for measuring in layOut and for drawing, so the painted text fits the
// heights that were measured.
constexpr int kWrap = Qt::TextWordWrap;

// Padding scales with the body size: at 10 pt a cell gets 4.5 pt on each side and 1.5 pt above and
// below.
double padX(int size) { return size * 0.45; }
double padY(int size) { return size * 0.15; }

double wrappedHeight(const QFont &font, double width, const QString &text)
{
    // The huge height means only the width limits the wrapping, so the measured height is never
    // cut short.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).height();
}

} // namespace

WeekTablePainter::WeekTablePainter(WeekTable table, QSizeF page)
    : m_table(std::move(table)), m_page(page)
{
    // Fewest pages first, then the largest text, then times on one line.
    std::optional<std::tuple<int, int, bool>> best;
    for (const bool twoLines : {false, true}) {
        for (int size = kLargest; size >= kSmallest; --size) {
            if (!layOut(size, twoLines))
                continue;
            // Tuples compare in order, and -size makes larger text score lower. For example, 12 pt
            // on one page gives (1, -12, false), which beats 14 pt on two pages at (2, -14,
            // false).
            const std::tuple<int, int, bool> score(pageCount(), -size, twoLines);
            if (!best || score < *best)
                best = score;
        }
    }
    // Nothing fits the width: the smallest text on two lines, its columns as narrow as they go.
    if (best)
        layOut(-std::get<1>(*best), std::get<2>(*best));
    else
        layOut(kSmallest, true);
}

QFont WeekTablePainter::font(int grow, bool bold) const { return printFont(m_size + grow, bold); }

QStringList WeekTablePainter::cellLines(const QStringList &cell) const
{
    if (!m_twoLineTimes)
        return cell;
    QStringList lines;
    for (const QString &line : cell) {
        // Splits at the first " - " and keeps the dash on the first line. For "09:00 - 17:00",
        // dash is 5, left(7) gives "09:00 -" and mid(8) gives "17:00". A line without " - " stays
        // whole.
        const qsizetype dash = line.indexOf(QLatin1String(" - "));
        if (dash < 0)
            lines << line;
        else
            lines << line.left(dash + 2) << line.mid(dash + 3);
    }
    return lines;
}

QString WeekTablePainter::footnoteText(qsizetype first, qsizetype end) const
{
    // mid(first, end - first) takes the shortfalls in [first, end), joined with "; ".
    return QStringLiteral("Short of the needs: ") + m_table.shortfalls.mid(first, end - first).join(QStringLiteral("; "))
           + QLatin1Char('.');
}

double WeekTablePainter::footnoteHeight(qsizetype first, qsizetype end) const
{
    // An empty range takes no room. Otherwise the height is a gap of 0.6 times the body size,
    // which paintPage also leaves, plus the text wrapped to the full page width.
    return first == end ? 0 : m_size * 0.6 + wrappedHeight(font(), m_page.width(), footnoteText(first, end));
}

bool WeekTablePainter::layOut(int size, bool twoLineTimes)
{
    // These are set first because font() and cellLines() read them.
    m_size = size;
    m_twoLineTimes = twoLineTimes;
    const QFont body = font(), bold = font(0, true);
    const QFontMetricsF plain(body), strong(bold);
    const double width = m_page.width();

    // The bold header words set the minimum widths of their columns.
    double names = strong.horizontalAdvance(QStringLiteral("Employee"));
    double days = strong.horizontalAdvance(QStringLiteral("Wednesday"));
    double hours = strong.horizontalAdvance(QStringLiteral("Hours"));
    // A reason longer than the times wraps rather than widens its day.
    const double times = plain.horizontalAdvance(cellLines({shiftTimesText(22 * 60, 22 * 60)}).first());
    for (const WeekTableRow &row : m_table.rows) {
        if (row.heading)
            continue;
        names = std::max(names, plain.horizontalAdvance(row.name));
        hours = std::max(hours, plain.horizontalAdvance(planning::hoursNumber(row.hours)));
        for (const QStringList &cell : row.cells) {
            for (const QString &line : cellLines(cell))
                days = std::max(days, std::min(times, plain.horizontalAdvance(line)));
        }
    }
    // A name column takes at most a quarter of the page; longer names wrap, and the row heights
    // below measure them at this width.
    m_nameWidth = std::min(names, width / 4) + 2 * padX(size);
    m_hoursWidth = hours + 2 * padX(size);
    m_dayWidth = days + 2 * padX(size);
    // A negative spare means the columns overflow. The days then shrink by an equal share and
    // layOut returns false. With a spare of 70 pt and 7 days, each day would gain 10 pt.
    const double spare = width - m_nameWidth - m_hoursWidth - store::kDays * m_dayWidth;
    // The days share what is left, so the table spans the page.
    m_dayWidth = std::max(m_dayWidth + spare / store::kDays, 1.0);

    const double line = plain.lineSpacing();
    m_titleHeight = QFontMetricsF(font(4, true)).lineSpacing() + size * 0.5;
    m_headerLines = 1;
    for (int day = 0; day < store::kDays; ++day) {
        // A single day whose heading, joined on one line, is wider than a day's inner width puts
        // every heading on two lines.
        if (strong.horizontalAdvance(m_table.dayHeading(day).join(QLatin1Char(' '))) > m_dayWidth - 2 * padX(size))
            m_headerLines = 2;
    }
    m_headerHeight = m_headerLines * line + 2 * padY(size);
    m_rowHeights.clear();
    for (const WeekTableRow &row : m_table.rows) {
        // A position heading is measured in bold across the whole width; an employee's name is
        // measured in the name column. The row takes the tallest of its name and cells.
        double tallest = wrappedHeight(row.heading ? bold : body, (row.heading ? width : m_nameWidth) - 2 * padX(size), row.name);
        for (const QStringList &cell : row.cells)
            tallest = std::max(tallest, wrappedHeight(body, m_dayWidth - 2 * padX(size), cellLines(cell).join(QLatin1Char('\n'))));
        m_rowHeights.push_back(tallest + 2 * padY(size));
    }

    // Pages: the rows that fit under the title and header, a heading never last;
    // then the footnote, entry by entry, under the last rows or on pages of its own.
    m_pages.clear();
    // With a height of 0 the room is practically unlimited, so all rows go on one page.
    const double room = m_page.height() > 0 ? m_page.height() - m_titleHeight - m_headerHeight : 1e12;
    Page page;
    double used = 0;
    for (std::size_t row = 0; row < m_table.rows.size(); ++row) {
        // A heading that has a following row asks for its own height plus that row's. So it moves
        // to the next page with its first employee rather than ending a page.
        const bool keepWithNext = m_table.rows[row].heading && row + 1 < m_table.rows.size();
        const double needed = m_rowHeights[row] + (keepWithNext ? m_rowHeights[row + 1] : 0);
        // A page is closed only if it already has rows, so a row taller than the room still goes
        // on a page by itself.
        if (used + needed > room && page.end > page.first) {
            m_pages.push_back(page);
            // The fields are first, end, notesFirst and notesEnd: a new page starting at this row,
            // with no notes yet.
            page = {row, row, 0, 0};
            used = 0;
        }
        used += m_rowHeights[row];
        page.end = row + 1;
    }
    const qsizetype notes = m_table.shortfalls.size();
    for (qsizetype first = 0; first < notes;) {
        qsizetype end = first;
        // Grows the range greedily while the footnote for [first, end + 1) still fits under what
        // is used.
        while (end < notes && used + footnoteHeight(first, end + 1) <= room)
            ++end;
        // When not even one entry fits and the page already holds something, the page is closed.
        // The same entry is tried again on a fresh page with no rows.
        if (end == first && (used > 0 || page.end > page.first)) {
            m_pages.push_back(page);
            page = {page.end, page.end, first, first};
            used = 0;
            continue;
        }
        // On an empty page an entry is taken even if it is too tall, so the loop always moves
        // forward.
        end = std::max(end, first + 1); // an entry taller than a page stands alone
        page.notesFirst = first;
        page.notesEnd = end;
        used += footnoteHeight(first, end);
        first = end;
    }
    // The last page is always kept, so even an empty table gives one page with its title and
    // header.
    m_pages.push_back(page);
    // Only the width decides the result; too much height just adds pages.
    return spare >= 0;
}

double WeekTablePainter::height(int index) const
{
    const Page &page = m_pages.at(std::size_t(index));
    // Adds up the same parts that layOut allowed for: title, header, the page's rows and its
    // footnote.
    double height = m_titleHeight + m_headerHeight;
    for (std::size_t row = page.first; row < page.end; ++row)
        height += m_rowHeights[row];
    return height + footnoteHeight(page.notesFirst, page.notesEnd);
}

void WeekTablePainter::paintPage(QPainter &painter, int index) const
{
    const Page &page = m_pages.at(std::size_t(index));
    const double width = m_page.width();
    const double pad = padX(m_size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);

    // Title, and the page number when there are several.
    const double titleLine = QFontMetricsF(font(4, true)).lineSpacing();
    painter.setFont(font(4, true));
    painter.drawText(QRectF(0, 0, width, titleLine), Qt::AlignLeft | Qt::AlignVCenter, m_table.title);
    // "Page N of M" is right-aligned on the title line and appears only when there is more than
    // one page.
    if (pageCount() > 1) {
        painter.setFont(font());
        painter.drawText(QRectF(0, 0, width, titleLine), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Page %1 of %2").arg(index + 1).arg(pageCount()));
    }

    // The header of the days.
    double top = m_titleHeight;
    // Day columns begin right after the name column. When spare was not negative, dayLeft(kDays)
    // meets the hours column at width - m_hoursWidth.
    const auto dayLeft = [&](int day) { return m_nameWidth + day * m_dayWidth; };
    painter.fillRect(QRectF(0, top, width, m_headerHeight), kHeaderFill);
    painter.setFont(font(0, true));
    const QRectF header(0, top, width, m_headerHeight);
    painter.drawText(QRectF(pad, top, m_nameWidth - 2 * pad, m_headerHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Employee"));
    for (int day = 0; day < store::kDays; ++day)
        painter.drawText(QRectF(dayLeft(day), top, m_dayWidth, m_headerHeight), Qt::AlignCenter,
                         m_table.dayHeading(day).join(m_headerLines == 1 ? QLatin1Char(' ') : QLatin1Char('\n')));
    painter.drawText(QRectF(width - m_hoursWidth, top, m_hoursWidth - pad, m_headerHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Hours"));
    // The lines between the columns, of the header and each employee's row; a position's heading spans them.
    const auto columnLines = [&](double from, double to) {
        // Running to kDays draws kDays + 1 lines: the left edge of each day and the right edge of
        // the last day.
        for (int day = 0; day <= store::kDays; ++day)
            painter.drawLine(QPointF(dayLeft(day), from), QPointF(dayLeft(day), to));
    };
    painter.setPen(QPen(kRule, 0.4));
    columnLines(top, top + m_headerHeight);
    top += m_headerHeight;

    // The rows.
    for (std::size_t at = page.first; at < page.end; ++at) {
        const WeekTableRow &row = m_table.rows[at];
        const double height = m_rowHeights[at];
        if (row.heading) {
            painter.fillRect(QRectF(0, top, width, height), kHeadingFill);
            painter.setFont(font(0, true));
            painter.setPen(Qt::black);
            painter.drawText(QRectF(pad, top, width - 2 * pad, height), Qt::AlignLeft | Qt::AlignVCenter | kWrap, row.name);
        } else {
            // Rows are striped by their index among all rows, headings included, so a row keeps
            // its shading on any page.
            if (at % 2 == 0)
                painter.fillRect(QRectF(0, top, width, height), kStripe);
            painter.setFont(font());
            painter.setPen(Qt::black);
            painter.drawText(QRectF(pad, top, m_nameWidth - 2 * pad, height), Qt::AlignLeft | Qt::AlignVCenter | kWrap, row.name);
            for (int day = 0; day < store::kDays; ++day) {
                const QStringList &cell = row.cells[std::size_t(day)];
                // Uses the same test as the HTML: only a cell whose single line is kOffText is
                // drawn grey.
                painter.setPen(cell == QStringList{kOffText} ? kQuiet : QColor(Qt::black));
                painter.drawText(QRectF(dayLeft(day) + pad, top, m_dayWidth - 2 * pad, height), Qt::AlignCenter | kWrap,
                                 cellLines(cell).join(QLatin1Char('\n')));
            }
            painter.setPen(Qt::black);
            painter.drawText(QRectF(width - m_hoursWidth, top, m_hoursWidth - pad, height), Qt::AlignRight | Qt::AlignVCenter,
                             planning::hoursNumber(row.hours));
        }
        painter.setPen(QPen(kRule, 0.4));
        // Heading rows get no column lines, so the heading reads across the full width.
        if (!row.heading)
            columnLines(top, top + height);
        top += height;
        painter.drawLine(QPointF(0, top), QPointF(width, top));
    }
    painter.setPen(QPen(kRule, 0.4));
    // The outline runs from the top of the header down to the bottom of the last row painted.
    painter.drawRect(header.adjusted(0, 0, 0, top - header.bottom()));

    if (page.notesEnd > page.notesFirst) {
        painter.setPen(Qt::black);
        painter.setFont(font());
        // The same gap that footnoteHeight counts before the text.
        top += m_size * 0.6;
        painter.drawText(QRectF(0, top, width, 1e6), Qt::AlignLeft | Qt::AlignTop | kWrap,
                         footnoteText(page.notesFirst, page.notesEnd));
    }
    painter.restore();
}

void paintWeekTablePages(const WeekTable &table, QPagedPaintDevice &device)
{
    // The layout is made once for the size paintInPoints passes, so every page shares one body
    // size and set of column widths.
    paintInPoints(device, [&](QPainter &painter, QSizeF size) {
        const WeekTablePainter pages(table, size);
        for (int page = 0; page < pages.pageCount(); ++page) {
            // A new page is started before each page except the first, so no blank page is left at
            // the end.
            if (page > 0)
                device.newPage();
            pages.paintPage(painter, page);
        }
    });
}

} // namespace drawing
