/*
 * Words an employee's rule breaks as display sentences, and gathers the stored week's breaks
 * employee by employee, each tagged with that employee's id and name.
 */
#include "planning/ProposalReport.h"
#include "planning/RuleWarning.h"

namespace planning {

QStringList ruleBreaks(const EmployeePlan &plan, const std::vector<WeekShift> &shifts)
{
    return warningTexts(ruleWarnings(plan, shifts));
}

std::vector<RuleBreak> storedRuleBreaks(const Week &week)
{
    std::vector<RuleBreak> breaks;
    for (const EmployeePlan &plan : week.employees) {
        for (const QString &text : ruleBreaks(plan, week.shifts))
            breaks.push_back({plan.employee.id, plan.employee.name, text});
    }
    return breaks;
}

} // namespace planning
