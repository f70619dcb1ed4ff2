/*
 * Turns a proposal into the text a manager reads: a reason's phrase, clock times, a short stretch,
 * a fairness line, a broken wish and the summary. Times of day are minutes printed as zero-padded
 * hours and minutes; shortfalls and hours, held in minutes, print as hours with two decimals.
 * summaryLines always gives shortfall before and after and hours added, then deficit and cost when
 * present, and ends with either "Optimal" or the best found with its lower bound and gap.
 * fairnessAndWishLines gives the lines that follow.
 */
#include "planning/Proposal.h"

#include <QStringList>

namespace planning {

namespace {

// Minutes to hours with two decimals: 90 prints "1.50".
QString personHours(double minutes) { return QString::number(minutes / 60.0, 'f', 2); }

} // namespace

QString shortReasonText(ShortReason reason)
{
    switch (reason) {
    case ShortReason::NoOneHasPosition:
        return QStringLiteral("nobody has that position");
    case ShortReason::NoOneAvailable:
        return QStringLiteral("nobody of it is available then");
    case ShortReason::AtMaximumHours:
        return QStringLiteral("those available are at their maximum hours");
    case ShortReason::AtMaximumDays:
        return QStringLiteral("those available are at their maximum days");
    case ShortReason::NeedRest:
        return QStringLiteral("those available need their rest");
    case ShortReason::AlreadyWorkThatDay:
        return QStringLiteral("those available already work that day");
    case ShortReason::ShortestShiftDoesNotFit:
        return QStringLiteral("their shortest shift does not fit");
    case ShortReason::SearchStopped:
        return QStringLiteral("the search stopped before filling it");
    case ShortReason::OnLeave:
        return QStringLiteral("on leave");
    }
    // Reached only for a value outside the listed enumerators; the text is then empty.
    return {};
}

QString clockText(int minutes)
{
    // Wrapping to one day makes a stretch ending at kMinutesPerDay print as "00:00"; 870 prints
    // "14:30" (870 / 60 = 14, 870 % 60 = 30).
    minutes %= kMinutesPerDay;
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString stretchText(const ShortStretch &stretch)
{
    return QStringLiteral("%1, %2, %3 to %4, %5 short: %6")
        .arg(store::dayName(stretch.day), stretch.position, clockText(stretch.from), clockText(stretch.to))
        .arg(stretch.count)
        .arg(shortReasonText(stretch.reason));
}

QString fairnessText(const FairnessLine &line, int windowWeeks)
{
    // One kind's phrase: the share printed with one decimal, the window as "1 week" or "N weeks".
    const auto part = [&](const char *what, int week, int window, double share) {
        return QStringLiteral("%1 %2 this week, %3 in %4 (fair share %5)")
            .arg(QLatin1String(what))
            .arg(week)
            .arg(window)
            .arg(windowWeeks == 1 ? QStringLiteral("1 week") : QStringLiteral("%1 weeks").arg(windowWeeks))
            .arg(share, 0, 'f', 1);
    };
    // share[0] is the weekend share and share[1] the late one, matching the two parts.
    return QStringLiteral("%1: %2; %3")
        .arg(line.name, part("weekend", line.week.weekend, line.window.weekend, line.share[0]),
             part("late", line.week.late, line.window.late, line.share[1]));
}

QString brokenWishText(const BrokenWish &broken)
{
    return QStringLiteral("%1 (id %2): %3: %4")
        .arg(broken.name)
        .arg(broken.employeeId)
        .arg(store::preferenceText(broken.wish), broken.why);
}

QStringList fairnessAndWishLines(const Proposal &proposal)
{
    QStringList lines;
    // All fairness lines come first, in the proposal's order, then every broken wish.
    for (const FairnessLine &line : proposal.fairness)
        lines << QStringLiteral("Fairness: ") + fairnessText(line, proposal.windowWeeks);
    for (const BrokenWish &broken : proposal.brokenWishes)
        lines << QStringLiteral("Wish of ") + brokenWishText(broken);
    return lines;
}

QStringList summaryLines(const Proposal &proposal)
{
    QStringList lines{
        QStringLiteral("Shortfall before: %1 person-hours").arg(personHours(proposal.shortBefore)),
        QStringLiteral("Shortfall after: %1 person-hours").arg(personHours(proposal.shortAfter)),
        QStringLiteral("Hours added: %1").arg(personHours(proposal.minutesAdded)),
    };
    // The deficit line appears only when some minutes are missing to minimum hours.
    if (proposal.deficitMinutes > 0)
        lines << QStringLiteral("Missing to minimum hours: %1 h").arg(personHours(proposal.deficitMinutes));
    if (proposal.cost)
        lines << QStringLiteral("Cost: %1").arg(*proposal.cost, 0, 'f', 2);
    // When not optimal, a missing bound counts as 0, making the gap the whole shortfall;
    // shortAfter 300 with bound 120 reads "cannot be below 2.00 person-hours: a gap of 3.00".
    if (proposal.optimal)
        lines << QStringLiteral("Optimal");
    else
        lines << QStringLiteral("Best found%1; the shortfall cannot be below %2 person-hours: a gap of %3")
                     .arg(proposal.cancelled ? QStringLiteral(" (cancelled)") : QString(),
                          personHours(proposal.shortBound.value_or(0)),
                          personHours(proposal.shortAfter - proposal.shortBound.value_or(0)));
    return lines;
}

} // namespace planning
