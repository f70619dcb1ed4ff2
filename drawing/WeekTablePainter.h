#pragma once
// The week table on paper: a title line, a header of the days, a row per
// employee under their position's heading, and the shortfalls as a footnote,
// painted in points (1/72 inch) on any QPainter: a PDF's or the printer's pages,
// a picture, the screen.
//
// The layout fills the page's width and picks, of the body sizes from 14 pt
// down to 9 pt, the one that needs the fewest pages and then the largest; when
// the times do not fit a column on one line, a shift's times take two. Rows
// that do not fit continue on further pages, each with the title and the
// header again. Names wrap within their column rather than shrink.

#include "drawing/WeekTable.h"

#include <QFont>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;

namespace drawing {

class WeekTablePainter {
public:
    // page: the printable area in points; a height of 0 lays the table out as
    // one page as tall as it needs (a picture).
    WeekTablePainter(WeekTable table, QSizeF page);

    int pageCount() const { return int(m_pages.size()); }
    // The body text's size in points; nothing is written smaller.
    int fontSize() const { return m_size; }
    // How tall the page's drawing is, in points.
    double height(int page) const;
    double width() const { return m_page.width(); }
    // Paints the page with its top left at the painter's origin, in points.
    void paintPage(QPainter &painter, int page) const;

private:
    struct Page {
        std::size_t first = 0, end = 0;   // rows
        qsizetype notesFirst = 0, notesEnd = 0; // shortfalls in the footnote
    };
    // Lays the table out at a body size; false when it is wider than the page.
    bool layOut(int size, bool twoLineTimes);
    QFont font(int grow = 0, bool bold = false) const;
    QStringList cellLines(const QStringList &cell) const;
    double footnoteHeight(qsizetype first, qsizetype end) const;
    QString footnoteText(qsizetype first, qsizetype end) const;

    WeekTable m_table;
    QSizeF m_page;
    int m_size = 9;
    bool m_twoLineTimes = false;
    double m_nameWidth = 0, m_dayWidth = 0, m_hoursWidth = 0;
    double m_titleHeight = 0, m_headerHeight = 0;
    int m_headerLines = 1; // the days' dates beside their names, or under them when that is too wide
    std::vector<double> m_rowHeights;
    std::vector<Page> m_pages;
};

// Every page of the table on a paged device (a PDF, the printer), in its page
// layout: portrait or landscape, any paper.
void paintWeekTablePages(const WeekTable &table, QPagedPaintDevice &device);

} // namespace drawing
