#pragma once
// The week's hours with each employee's rules, as the "Weekly Hours" window and
// `shiftsched hours` show them, and their CSV form for other programs.

#include "planning/Week.h"
#include "store/WeekTools.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <vector>

namespace app {

struct HoursWithRules {
    std::vector<store::WeekHours> rows;
    QHash<qint64, planning::Rules> rules; // stored rules by employee id; everyone else has the defaults
    bool anyWage = false;
    // Weekend and late shifts by employee id (planning/Fairness.h), for the window.
    QHash<qint64, planning::Burdens> burdens;

    HoursWithRules(std::vector<store::WeekHours> rows, QHash<qint64, planning::Rules> rules,
                   QHash<qint64, planning::Burdens> burdens = {});
    planning::Rules rulesOf(const store::WeekHours &row) const { return rules.value(row.employeeId); }
    // The week's cost of the row's employee; empty without a wage.
    QString cost(const store::WeekHours &row) const;
    double totalCost() const;
};

// "Monday" to "Sunday".
QStringList dayHeaders();
// Each day's hours and the week's, "7.50".
QStringList hourFields(const store::WeekHours &row);
// id, name, the days, total (and cost with wages): RFC 4180, names safe for spreadsheets.
QByteArray hoursCsv(const HoursWithRules &week);

} // namespace app
