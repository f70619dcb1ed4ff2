#pragma once
// The coverage of a week at a glance: one row per day and position, one column
// per slot; a cell is red when short (darker the more people are missing), green
// when the need is met, blue when over, grey where the position has no need that
// day; the numbers in each cell's tooltip, the short and over totals and a colour
// key under the grid, and an hour axis that stays in view.

#include "planning/Coverage.h"

#include <QWidget>

namespace app {

class CoverageChart final : public QWidget {
    Q_OBJECT
public:
    explicit CoverageChart(QWidget *parent = nullptr);

    void setCoverage(planning::Coverage coverage);
    const planning::Coverage &coverage() const { return m_coverage; }

    // The text of the cell's tooltip, and the totals line.
    QString cellText(std::size_t row, int slot) const;
    QString totalsText() const;
    // The colour a cell is painted in; needed: the row has a need somewhere that day.
    static QColor cellColour(int need, int staffed, bool needed);
    // The cell under a point of the widget; nullopt outside the grid.
    std::optional<std::pair<std::size_t, int>> cellAt(QPoint point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QRect cellRect(std::size_t row, int slot) const;
    int labelWidth() const;

    planning::Coverage m_coverage;
};

} // namespace app
