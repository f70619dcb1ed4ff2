#pragma once
// "Weekly Hours": a read-only table with one row per employee, the hours of each
// day and the week's total; a total above the employee's maximum or below their
// minimum stands out in bold red. With wages set, each employee's cost and the
// total cost.

#include "planning/Week.h"
#include "store/WeekTools.h"

#include <QDialog>
#include <QHash>

#include <vector>

class QTableWidget;

namespace app {

class WeeklyHoursDialog final : public QDialog {
    Q_OBJECT
public:
    // rules: the stored rules by employee id; everyone else has the defaults.
    WeeklyHoursDialog(const std::vector<store::WeekHours> &rows, const QHash<qint64, planning::Rules> &rules,
                      QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table;
};

} // namespace app
