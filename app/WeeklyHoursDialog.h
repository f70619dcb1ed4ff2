#pragma once
// "Weekly Hours": a read-only table with one row per employee, the hours of each
// day and the week's total, then a bold row of each day's total; a total above
// the employee's maximum or below their minimum stands out in bold red. With
// wages set, each employee's cost and the total cost. Then each employee's
// weekend and late shifts of the week (planning/Fairness.h), what a proposal
// shares fairly over the weeks. The totals stay in view
// under the rows however many there are; the table exports as CSV and prints.

#include "planning/HoursWithRules.h"
#include "platform/Services.h"

#include <QDialog>

class QTableWidget;

namespace app {

class WeeklyHoursDialog final : public QDialog {
    Q_OBJECT
public:
    // burdens: the weekend and late shifts of the week by employee id.
    WeeklyHoursDialog(planning::HoursWithRules week, QHash<qint64, planning::Burdens> burdens,
                      platform::Services &services, QWidget *parent = nullptr);

    // Every row, the totals last (shown pinned under the others in totals()).
    QTableWidget *table() const { return m_table; }
    QTableWidget *totals() const { return m_totals; }

    // "Export CSV..." (the columns of `shiftsched hours --csv`) and "Print...".
    void exportCsv();
    void print();

private:
    // The table as HTML, for the printed page.
    QString html() const;

    planning::HoursWithRules m_week;
    platform::Services &m_services;
    QTableWidget *m_table;
    QTableWidget *m_totals;
};

} // namespace app
