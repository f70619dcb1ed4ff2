#pragma once
// "Weekly Hours": a read-only table with one row per employee, the hours of each
// day and the week's total, then a bold row of each day's total; an employee's
// total over 40 hours stands out in bold red.

#include "store/WeekTools.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace app {

class WeeklyHoursDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WeeklyHoursDialog(const std::vector<store::WeekHours> &rows, QWidget *parent = nullptr);

    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table;
};

} // namespace app
