/*
 * Lays out and paints one employee's week in points. The constructor measures every block with the
 * same fonts and wrap widths that paint later draws with, and stores each day row's height and the
 * total height; paint then walks the same blocks from top to bottom using those stored heights, so
 * what was measured is what is drawn. Day titles sit in a left column as wide as the widest title
 * plus padding, capped at 55% of the page, with the shifts in the rest. The painter keeps
 * references to the table and its row, so the table must outlive it.
 */
#include "drawing/PersonWeekPainter.h"

#include "drawing/Print.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace drawing {

namespace {

// Point sizes of the week's title, the employee's name and the body text; kPad pads each day cell
// on every side and spaces the blocks apart.
constexpr int kTitle = 12, kName = 22, kBody = 14;
constexpr double kPad = 5;
const QColor kQuiet(90, 90, 90);
const QColor kRule(170, 170, 170);

// Measured against a height of 1e6 so the bounding rect is never cut short; paint's write lambda
// measures the same way, so the layout and the drawing agree.
double heightOf(const QFont &font, double width, const QString &text)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

QString hoursLine(double hours) { return QStringLiteral("Hours this week: ") + planning::hoursNumber(hours); }

} // namespace

PersonWeekPainter::PersonWeekPainter(const WeekTable &table, std::size_t row, double width)
    : m_table(table), m_row(table.rows.at(row)), m_width(width)
{
    const QFont day = printFont(kBody, true), body = printFont(kBody);
    double widest = 0;
    for (int index = 0; index < store::kDays; ++index)
        widest = std::max(widest, QFontMetricsF(day).horizontalAdvance(m_table.dayTitle(index)));
    // With kPad 5, a widest title of 80 pt gives a 90 pt column; on a 500 pt page the cap is 275
    // pt.
    m_dayWidth = std::min(widest + 2 * kPad, width * 0.55);
    // The three header lines plus the 2 * kPad gap that paint leaves after them.
    m_height = heightOf(printFont(kTitle), width, m_table.title) + heightOf(printFont(kName, true), width, m_row.name)
               + heightOf(printFont(kBody), width, m_row.position) + 2 * kPad;
    for (int index = 0; index < store::kDays; ++index) {
        // A day row is as tall as the taller of its title and its shifts (one per line), each
        // wrapped to its own column's inner width, plus kPad above and below.
        m_dayHeights[std::size_t(index)] =
            std::max(heightOf(day, m_dayWidth - 2 * kPad, m_table.dayTitle(index)),
                     heightOf(body, width - m_dayWidth - 2 * kPad, m_row.cells[std::size_t(index)].join(QLatin1Char('\n'))))
            + 2 * kPad;
        m_height += m_dayHeights[std::size_t(index)];
    }
    // The bottom kPad and one line of the bold font for the hours line.
    m_height += kPad + QFontMetricsF(day).lineSpacing();
}

void PersonWeekPainter::paint(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double top = 0;
    // Draws text wrapped across the full width at the current top, then moves top down by its
    // measured height.
    const auto write = [&](const QFont &font, const QColor &colour, const QString &text) {
        const double height = heightOf(font, m_width, text);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(0, top, m_width, height), Qt::AlignLeft | Qt::TextWordWrap, text);
        top += height;
    };
    write(printFont(kTitle), kQuiet, m_table.title);
    write(printFont(kName, true), Qt::black, m_row.name);
    write(printFont(kBody), kQuiet, m_row.position);
    top += 2 * kPad;
    for (int day = 0; day < store::kDays; ++day) {
        const double height = m_dayHeights[std::size_t(day)];
        const QStringList &cell = m_row.cells[std::size_t(day)];
        painter.setPen(QPen(kRule, 0.5));
        painter.drawLine(QPointF(0, top), QPointF(m_width, top));
        painter.setPen(Qt::black);
        painter.setFont(printFont(kBody, true));
        painter.drawText(QRectF(kPad, top + kPad, m_dayWidth - 2 * kPad, height - 2 * kPad), Qt::AlignLeft | Qt::TextWordWrap,
                         m_table.dayTitle(day));
        painter.setFont(printFont(kBody));
        // A day whose only entry is kOffText is drawn grey, like the header lines.
        painter.setPen(cell == QStringList{kOffText} ? kQuiet : QColor(Qt::black));
        painter.drawText(QRectF(m_dayWidth + kPad, top + kPad, m_width - m_dayWidth - 2 * kPad, height - 2 * kPad),
                         Qt::AlignLeft | Qt::TextWordWrap, cell.join(QLatin1Char('\n')));
        top += height;
    }
    painter.setPen(QPen(kRule, 0.5));
    painter.drawLine(QPointF(0, top), QPointF(m_width, top));
    top += kPad;
    write(printFont(kBody, true), Qt::black, hoursLine(m_row.hours));
    painter.restore();
}

void paintPersonPages(const WeekTable &table, QPagedPaintDevice &device)
{
    paintInPoints(device, [&](QPainter &painter, QSizeF page) {
        // newPage only between employees, so there is no blank page before the first or after the
        // last.
        bool first = true;
        for (std::size_t row : table.employeeRows()) {
            if (!first)
                device.newPage();
            first = false;
            PersonWeekPainter(table, row, page.width()).paint(painter);
        }
    });
}

} // namespace drawing
