/*
 * Pairs each row of week hours with its employee's rules to price the week, and writes the rows as
 * CSV. The constructor decides once whether any row has a wage, and that flag adds the cost
 * column.
 */
#include "app/HoursWithRules.h"

#include "planning/PayAndLimits.h"
#include "store/Csv.h"

namespace app {

HoursWithRules::HoursWithRules(std::vector<store::WeekHours> rows, QHash<qint64, planning::Rules> rules,
                               QHash<qint64, planning::Burdens> burdens)
    : rows(std::move(rows)), rules(std::move(rules)), burdens(std::move(burdens))
{
    // rulesOf gives the default rules for an employee without stored rules, so a wage in the
    // defaults alone sets anyWage for every row.
    for (const store::WeekHours &row : this->rows)
        anyWage = anyWage || rulesOf(row).wage.has_value();
}

QString HoursWithRules::cost(const store::WeekHours &row) const
{
    const auto cost = planning::weekCost(row.total(), rulesOf(row));
    // A week without a cost gives an empty text, not "0".
    return cost ? planning::moneyText(*cost) : QString();
}

double HoursWithRules::totalCost() const
{
    double sum = 0;
    for (const store::WeekHours &row : rows)
        sum += planning::weekCost(row.total(), rulesOf(row)).value_or(0);
    return sum;
}

QStringList dayHeaders()
{
    QStringList days;
    for (int day = 0; day < store::kDays; ++day)
        days << store::dayName(day);
    return days;
}

QStringList hourFields(const store::WeekHours &row)
{
    QStringList fields;
    for (const int seconds : row.seconds)
        fields << store::hoursText(seconds);
    // The week's total follows the day fields.
    return fields << store::hoursText(row.total());
}

QByteArray hoursCsv(const HoursWithRules &week)
{
    QStringList header{QStringLiteral("id"), QStringLiteral("name")};
    for (const QString &day : dayHeaders())
        header << day.toLower();
    header << QStringLiteral("total");
    if (week.anyWage)
        header << QStringLiteral("cost");
    QByteArray text = store::csvRecord(header);
    for (const store::WeekHours &row : week.rows)
        text += store::csvRecord(QStringList{QString::number(row.employeeId), store::spreadsheetText(row.name)}
                                 + hourFields(row) + (week.anyWage ? QStringList{week.cost(row)} : QStringList{}));
    return text;
}

} // namespace app
