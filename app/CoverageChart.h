#pragma once
// The coverage of a week at a glance: one row per day and position, one column
// per slot; a cell is red when short (darker the more people are missing), green
// when the need is met, blue when over; the numbers in each cell's tooltip and the
// short and over totals under the grid.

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
    // The colour a cell is painted in.
    static QColor cellColour(int need, int staffed);
    // The cell under a point of the widget; nullopt outside the grid.
    std::optional<std::pair<std::size_t, int>> cellAt(QPoint point) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect cellRect(std::size_t row, int slot) const;
    int labelWidth() const;

    planning::Coverage m_coverage;
};

} // namespace app
