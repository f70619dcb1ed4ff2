/*
 * Shows a proposal's shifts in a tree of days, each shift with a tick box that starts ticked.
 * Below the tree are a coverage chart, a line about the ticked shifts, a read-only report and an
 * outcome label. Every change in the tree reruns showCoverage, which adds the ticked shifts to a
 * copy of the week and recomputes coverage. Each shift row keeps its index into m_proposal.shifts,
 * so ticked() can map the tree back to the proposal. addSelected hands the ticked shifts to the
 * session. A refusal is written into the dialog and keeps it open; a success closes it and reports
 * the count.
 */
#include "app/ProposalDialog.h"

#include "app/CoverageChart.h"
#include "session/ShiftEdits.h"
#include "session/WorkSession.h"
#include "planstore/ApplyProposal.h"
#include "planning/Coverage.h"
#include "platform/ErrorTrap.h"
#include "platform/TimeText.h"
#include "store/ShiftSteps.h"
#include "store/WeekTools.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace app {

namespace {

// On a day item this role holds the day number in column 0; on a shift item it holds the proposal
// index in column 1.
constexpr int kShiftIndexRole = Qt::UserRole;

} // namespace

ProposalDialog::ProposalDialog(session::WorkSession &session, planning::Week week, planning::Proposal proposal,
                               planning::Interval interval, QWidget *parent)
    : QDialog(parent), m_session(session), m_week(std::move(week)), m_proposal(std::move(proposal)), m_interval(interval)
{
    setObjectName(QStringLiteral("dlgProposedShifts"));
    setWindowTitle(QStringLiteral("Proposed Shifts"));
    auto *layout = new QVBoxLayout(this);

    m_shifts = new QTreeWidget(this);
    m_shifts->setHeaderLabels({QStringLiteral("Shift"), QStringLiteral("Employee"), QStringLiteral("Position"),
                               QStringLiteral("Hours")});
    QHash<qint64, QString> positions;
    for (const planning::EmployeePlan &plan : m_week.employees)
        positions.insert(plan.employee.id, plan.employee.position);
    QTreeWidgetItem *dayItem = nullptr;
    for (std::size_t index = 0; index < m_proposal.shifts.size(); ++index) {
        const planning::ProposedShift &shift = m_proposal.shifts[index];
        // A new day item starts whenever the day differs from the previous shift's. So days 0, 0,
        // 2 give two day items, but 0, 2, 0 would give three, with day 0 twice.
        if (!dayItem || dayItem->data(0, kShiftIndexRole).toInt() != shift.day) {
            dayItem = new QTreeWidgetItem(m_shifts, {store::dayName(shift.day)});
            dayItem->setData(0, kShiftIndexRole, shift.day);
            dayItem->setExpanded(true);
            // The day's box ticks and unticks all its shifts, and shows whether some are ticked.
            dayItem->setFlags(dayItem->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        }
        auto *item = new QTreeWidgetItem(
            dayItem, {QStringLiteral("%1 to %2").arg(platform::shortTimeText(shift.timeIn), platform::shortTimeText(shift.timeOut)), shift.name,
                      positions.value(shift.employeeId), store::hoursText(shift.minutes() * 60)});
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // This index is what ticked() reads back to find the proposed shift.
        item->setData(1, kShiftIndexRole, qulonglong(index));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The auto-tristate day box follows its children, so it starts fully checked.
        item->setCheckState(0, Qt::Checked);
    }
    m_shifts->header()->setStretchLastSection(false); // the hours beside the position, not at the far edge
    for (int column = 0; column < m_shifts->columnCount(); ++column)
        m_shifts->resizeColumnToContents(column);
    layout->addWidget(m_shifts, 2);
    // Connected only after the items are built, so filling the tree triggers no recomputation; the
    // call at the end of the constructor does the first one.
    connect(m_shifts, &QTreeWidget::itemChanged, this, &ProposalDialog::showCoverage);

    // A week of many positions is taller than a screen: the chart scrolls, the dialog keeps its size.
    m_chart = new CoverageChart(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_chart);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 2);

    m_ticks = new QLabel(this);
    layout->addWidget(m_ticks);

    m_report = new QPlainTextEdit(this);
    m_report->setReadOnly(true);
    QStringList lines;
    // The reason for an empty proposal comes before the summary lines.
    if (m_proposal.shifts.empty())
        lines << emptyProposalText();
    lines << planning::summaryLines(m_proposal);
    for (const planning::ShortStretch &stretch : m_proposal.reasons)
        lines << planning::stretchText(stretch);
    for (const planning::RuleBreak &broken : m_proposal.ruleBreaks)
        lines << QStringLiteral("Already broken by %1: %2").arg(broken.name, broken.text);
    lines << planning::fairnessAndWishLines(m_proposal);
    m_report->setPlainText(lines.join(QLatin1Char('\n')));
    layout->addWidget(m_report, 1);

    m_outcome = new QLabel(this);
    m_outcome->setWordWrap(true);
    layout->addWidget(m_outcome);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_add = buttons->addButton(QStringLiteral("Add Selected Shifts"), QDialogButtonBox::ApplyRole);
    m_add->setDefault(true); // Enter adds the ticked shifts
    connect(m_add, &QPushButton::clicked, this, &ProposalDialog::addSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Makes the chart, the ticked line and the Add button match the all-ticked start.
    showCoverage();
    resize(900, 700);
}

std::vector<planning::ProposedShift> ProposalDialog::ticked() const
{
    std::vector<planning::ProposedShift> shifts;
    // Only children of the day items are read, and only fully checked ones; the day items
    // themselves are never returned.
    for (int day = 0; day < m_shifts->topLevelItemCount(); ++day) {
        const QTreeWidgetItem *dayItem = m_shifts->topLevelItem(day);
        for (int child = 0; child < dayItem->childCount(); ++child) {
            const QTreeWidgetItem *item = dayItem->child(child);
            if (item->checkState(0) == Qt::Checked)
                shifts.push_back(m_proposal.shifts[std::size_t(item->data(1, kShiftIndexRole).toULongLong())]);
        }
    }
    return shifts;
}

QString ProposalDialog::emptyProposalText() const
{
    // Checked before the cancelled flag, so a cancelled search with no shortfall still says the
    // needs are met.
    if (m_proposal.shortBefore <= 0)
        return QStringLiteral("No shift is proposed: the stored shifts already meet every staffing need.");
    if (m_proposal.cancelled)
        return QStringLiteral("No shift is proposed: the search was cancelled before it found one.");
    return QStringLiteral("No shift is proposed: no employee can work a shift that lessens the shortfall within their "
                          "availability and rules. The lines below say why for each stretch that stays short.");
}

// The chart shows the week as it would be with the ticked shifts, and the line
// above the summary what they add.
void ProposalDialog::showCoverage()
{
    planning::Week week = m_week;
    const std::vector<planning::ProposedShift> shifts = ticked();
    int minutes = 0;
    for (const planning::ProposedShift &shift : shifts) {
        // The shifts go into a copy with id 0, so m_week stays unchanged and an unticked shift
        // drops out at the next call.
        week.shifts.push_back({0, shift.employeeId, shift.day, shift.timeIn, shift.timeOut});
        minutes += shift.minutes();
    }
    m_chart->setCoverage(planning::computeCoverage(week, m_interval));
    m_ticks->setText(QStringLiteral("Ticked: %1 of %2, %3 hours; shortfall with them: %4 person-hours")
                         .arg(store::counted(int(shifts.size()), "shift"))
                         .arg(m_proposal.shifts.size())
                         .arg(store::hoursText(minutes * 60))
                         .arg(m_chart->coverage().shortHours, 0, 'f', 2));
    // Add is disabled while nothing is ticked.
    m_add->setEnabled(!shifts.empty());
}

void ProposalDialog::addSelected()
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("ProposalDialog.addSelected"));
    std::optional<session::EditOutcome> outcome;
    // If applyProposal raises, outcome stays unset and the method returns with nothing changed in
    // the dialog.
    trap(100, [&] { outcome = m_session.shifts().applyProposal(ticked()); });
    if (!outcome)
        return;
    // When the outcome is not done, nothing was added: the dialog stays open and lists each
    // refused shift.
    if (!outcome->done()) {
        QStringList which;
        for (const planning::RefusedShift &refused : outcome->refusedShifts)
            which << planning::refusalText(refused);
        m_outcome->setText(QStringLiteral("Nothing was added: the week has changed and these shifts no longer fit: %1.")
                               .arg(which.join(QStringLiteral("; "))));
        return;
    }
    // The count is read before accept() hides the dialog, and the message comes after it.
    const int added = int(outcome->stored.size());
    accept();
    m_session.services().messages.inform(QStringLiteral("%1 added.").arg(store::counted(added, "shift")));
}

} // namespace app
