#pragma once
// The week at a glance on any paint device: employees down the side, grouped by
// position (roster order within a group), Monday to Sunday across, each day a
// 24 h axis; a bar per shift in its employee's colour with its times (a night
// shift runs on into the next day, Sunday's into Monday's start), hours outside
// the availability greyed, each row's hours and cost at the right, and per
// position a strip of the coverage at the top. The names, the header and the
// totals stay in place while the time axis and the rows scroll, so the window,
// the picture and every page of a PDF are the same drawing in another viewport.
//
// Coordinates are the viewport's: names from x 0, the time axis from
// nameWidth() to the totals, rows from headerHeight() down; scroll moves the time
// axis (x) and the rows (y).

#include "planning/Coverage.h"

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QSize>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace app {

// A shift's place on the week's axis: minutes from Monday 00:00; end after
// start, up to a day past Sunday's end (drawn again at Monday's start).
struct GridSpan {
    int start = 0;
    int end = 0;
};

// What the window draws over the week: the selected shift, the cell that takes
// a paste, and the bar being dragged.
struct GridOverlay {
    std::optional<std::size_t> selected; // index into week().shifts
    std::optional<std::pair<std::size_t, int>> cursor; // row and day
    struct Ghost {
        qint64 employeeId = 0;
        GridSpan span;
        bool refused = false;
        bool warned = false;
        std::optional<std::size_t> hides; // the shift it moves, not drawn in its place
    };
    std::optional<Ghost> ghost;
};

class WeekGridPainter {
public:
    struct Row {
        int employee = -1; // index into week().employees; -1 for a position's heading
        QString position;  // the group's position as written first
    };

    WeekGridPainter();

    // The week to draw; position, when not empty, keeps only the employees and
    // needs of that position (compared as everywhere else). interval: the
    // coverage strips' slot.
    void setWeek(planning::Week week, planning::Interval interval, const QString &position = QString());
    void setTitle(const QString &title) { m_title = title; }
    // How a bar writes its times, minutes after midnight: HH:MM unless given
    // (the window shows them as its lists do).
    void setTimeText(std::function<QString(int)> text) { m_timeText = std::move(text); }
    // The title of a printed grid: the week text and the department, as given.
    static QString titleOf(const QString &week, const QString &department);
    void setHourWidth(double width) { m_hourWidth = width; }
    // On paper: a bar too narrow for its times has them under it, in a row made
    // taller for them, at 10 px (7.5 pt on a page of 96 px an inch), so no bar
    // goes without its hours.
    void setPrintedTimes(bool printed);
    double hourWidth() const { return m_hourWidth; }

    const planning::Week &week() const { return m_week; }
    const std::vector<Row> &rows() const { return m_rows; }
    // The shifts of an employee (index into week().employees) in start order.
    const std::vector<std::size_t> &shiftsOf(int employee) const;
    // The row of an employee by id; nullopt when not shown.
    std::optional<std::size_t> rowOf(qint64 employeeId) const;
    static GridSpan spanOf(const planning::WeekShift &shift);

    int nameWidth() const { return m_nameWidth; }
    int totalsWidth() const { return m_totalsWidth; }
    int rowHeight() const { return m_rowHeight; }
    int headerHeight() const;
    int timeWidth() const;
    int bodyHeight() const { return int(m_rows.size()) * m_rowHeight; }
    // Everything at once.
    QSize fullSize() const { return {m_nameWidth + timeWidth() + m_totalsWidth, headerHeight() + bodyHeight()}; }

    // The week minute under x, and the row under y (nullopt in the header or below).
    double minuteAt(int x, int scrollX) const;
    double xOf(double minute, int scrollX) const;
    std::optional<std::size_t> rowAt(int y, int scrollY) const;
    int rowTop(std::size_t row, int scrollY) const;
    // The row's week total against the employee's minimum and maximum, as the
    // weekly hours mark it ("over 40 h"); empty when within.
    QString hoursMarkOf(std::size_t row) const;

    void paint(QPainter &painter, QSize viewport, QPoint scroll, const GridOverlay &overlay = {}) const;

private:
    QString timesOf(GridSpan span) const;
    void paintHeader(QPainter &painter, QSize viewport, int scrollX) const;
    void paintRow(QPainter &painter, std::size_t row, int top, QSize viewport, int scrollX,
                  const GridOverlay &overlay) const;
    void paintBar(QPainter &painter, GridSpan span, int top, int left, int right, int scrollX, QColor fill,
                  QColor text, const QString &label, int outline) const;
    void paintTimeLines(QPainter &painter, int top, int height, int left, int right, int scrollX) const;

    planning::Week m_week;
    planning::Coverage m_coverage;
    std::vector<Row> m_rows;
    std::vector<std::vector<std::size_t>> m_shiftsOf; // per employee
    std::vector<int> m_seconds;                       // per employee, the week's
    // Per position shown (its key), its coverage row of each day, if any.
    std::vector<std::pair<QString, std::array<int, store::kDays>>> m_strips; // -1: no row
    QHash<qint64, std::size_t> m_rowOfEmployee;
    QString m_title;
    std::function<QString(int)> m_timeText;
    double m_hourWidth = 8;
    int m_nameWidth = 160;
    int m_totalsWidth = 120;
    int m_rowHeight = 24;
    bool m_printedTimes = false;
    QFont m_font;
};

} // namespace app
