// "shiftsched propose": the week's proposal from the needs, the availability and
// the rules; --apply adds it in one transaction, --csv gives the shifts to
// other programs (the summary and the reasons then go to standard error).

#include "cli/Commands.h"


#include "planstore/ApplyProposal.h"
#include "planstore/BurdenHistory.h"
#include "planning/Fairness.h"
#include "planning/Solver.h"
#include "planning/TimeOffReasons.h"
#include "planstore/WeekStore.h"
#include "platform/TerminalText.h"
#include "store/Csv.h"
#include "store/Ranges.h"
#include "store/WeekTools.h"

namespace app::cli {

namespace {

// proposeCommand sets every field but started from the arguments, so these defaults are
// overwritten before propose runs.
struct ProposeOptions {
    planning::Interval interval = planning::Interval::Hourly;
    double timeLimit = 10;
    bool apply = false;
    bool csv = false;
    int fairnessWeeks = planning::kDefaultFairnessWeeks;
    // The time limit counts from here: reading the week is part of the run.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// A header record, then one record per shift: the name through spreadsheetText and the times as
// clock text.
void writeCsv(const std::vector<planning::ProposedShift> &shifts)
{
    QByteArray text = store::csvRecord({QStringLiteral("day"), QStringLiteral("employee_id"), QStringLiteral("name"),
                                        QStringLiteral("time_in"), QStringLiteral("time_out")});
    for (const planning::ProposedShift &shift : shifts)
        text += store::csvRecord({store::dayName(shift.day), QString::number(shift.employeeId),
                                  store::spreadsheetText(shift.name), planning::clockText(shift.timeIn),
                                  planning::clockText(shift.timeOut)});
    writeCsvOutput(text);
}

int propose(platform::db::Connection &db, const ProposeOptions &options)
{
    // Needs are checked before any solving. With none, there is nothing to plan, and the command
    // exits 1 without calling the solver.
    const planning::Week week = planning::loadProposalWeek(db, options.fairnessWeeks);
    if (week.needs.empty()) {
        printError(QStringLiteral("There are no staffing needs to plan for: add them with \"need add\"."));
        return Refused;
    }
    // Nothing sets this flag, so the run ends only when the solver returns on its own.
    const std::atomic<bool> cancel{false};
    planning::ProposalRequest request{options.interval, options.timeLimit};
    request.started = options.started;
    planning::Proposal proposal = planning::makeCbcSolver()->solve(week, request, {}, cancel);
    // Runs after solve, so the reasons are added to the proposal before any line is printed.
    planning::explainTimeOff(proposal, week);

    // With --csv, standard output holds the shifts alone.
    const auto report = options.csv ? printError : printLine;
    if (options.csv)
        writeCsv(proposal.shifts);
    else {
        for (const planning::ProposedShift &shift : proposal.shifts)
            printLine(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                          .arg(store::dayName(shift.day))
                          .arg(shift.employeeId)
                          .arg(tabField(shift.name), planning::clockText(shift.timeIn), planning::clockText(shift.timeOut)));
    }
    // The summary, the reasons, the rule breaks and the fairness and wish lines go through report,
    // so with --csv none of them mixes with the CSV on standard output.
    for (const QString &line : planning::summaryLines(proposal))
        report(line);
    for (const planning::ShortStretch &stretch : proposal.reasons)
        report(planning::stretchText(stretch));
    for (const planning::RuleBreak &broken : proposal.ruleBreaks)
        report(QStringLiteral("Already broken by %1 (id %2): %3").arg(tabField(broken.name)).arg(broken.employeeId).arg(broken.text));
    for (const QString &line : planning::fairnessAndWishLines(proposal))
        report(line);
    if (!options.apply)
        return Done;
    // Applied only after all report lines are printed. If any shift no longer fits, each refused
    // shift is named, nothing is added, and the command exits 1.
    const planning::ApplyResult applied = planning::applyProposal(db, proposal.shifts);
    if (!applied.applied()) {
        for (const planning::RefusedShift &refused : applied.refused)
            printError(QStringLiteral("No longer fits: %1").arg(planning::refusalText(refused)));
        printError(QStringLiteral("Nothing was added."));
        return Refused;
    }
    report(QStringLiteral("%1 added.").arg(store::counted(int(proposal.shifts.size()), "shift")));
    return Done;
}

} // namespace

// shiftsched propose [--interval hourly|half-hour|15-minutes] [--time-limit SECONDS] [--fairness-weeks N]
//                    [--apply] [--csv]
int proposeCommand(const CommandArguments &arguments)
{
    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("propose takes no more arguments."));
    ProposeOptions options;
    // An interval word that intervalFromWord does not know exits 2 and is named in the message.
    const std::optional<planning::Interval> interval = planning::intervalFromWord(arguments.value(QStringLiteral("interval")));
    if (!interval)
        return arguments.badArguments(QStringLiteral("%1 is no interval: use hourly, half-hour or 15-minutes.")
                                          .arg(platform::quotedField(arguments.value(QStringLiteral("interval")))));
    options.interval = *interval;
    bool number = false;
    options.timeLimit = arguments.value(QStringLiteral("time-limit")).toDouble(&number);
    // !(timeLimit > 0) also refuses NaN, which fails every comparison. So 0, -5 and nan are
    // refused, 86400 is accepted and 86400.5 is not.
    if (!number || !(options.timeLimit > 0) || options.timeLimit > 86400)
        return arguments.badArguments(QStringLiteral("%1 is no time limit: give seconds above 0 and at most 86400 (a day).")
                                          .arg(platform::quotedField(arguments.value(QStringLiteral("time-limit")))));
    const QString weeks = arguments.value(QStringLiteral("fairness-weeks"));
    // Read through a range like the rules' options, so 0 passes only if kFairnessWeeksRange allows
    // it.
    const auto fairnessWeeks = store::numberInRange(store::kFairnessWeeksRange, weeks);
    if (!fairnessWeeks)
        return arguments.badArguments(QStringLiteral("--fairness-weeks ") + store::rangeRefusal(store::kFairnessWeeksRange, weeks));
    options.fairnessWeeks = int(*fairnessWeeks);
    options.apply = arguments.isSet(QStringLiteral("apply"));
    options.csv = arguments.isSet(QStringLiteral("csv"));
    // Every option is checked before the database is opened, so a bad option never touches the
    // data.
    return withDatabase(arguments.folder(), [&](platform::db::Connection &db) { return propose(db, options); });
}

} // namespace app::cli
