#pragma once
// "Proposed Shifts": the shifts of a proposal by day with their position and
// hours, each with a tick box (all ticked) and a box per day, a line of what the
// ticked shifts add, the coverage chart as the week would be with the ticked shifts, the
// summary and the reasons. "Add Selected Shifts" adds the ticked shifts in one
// transaction; when one no longer fits, nothing is added and the dialog says
// which.

#include "planning/Proposal.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace session {
class WorkSession;
}

namespace app {

class CoverageChart;

class ProposalDialog final : public QDialog {
    Q_OBJECT
public:
    ProposalDialog(session::WorkSession &session, planning::Week week, planning::Proposal proposal,
                   planning::Interval interval, QWidget *parent);

    QTreeWidget *shifts() const { return m_shifts; }
    CoverageChart *chart() const { return m_chart; }
    QPlainTextEdit *report() const { return m_report; }
    QLabel *outcome() const { return m_outcome; }
    QLabel *tickedSummary() const { return m_ticks; }
    QPushButton *addButton() const { return m_add; }

    std::vector<planning::ProposedShift> ticked() const;
    // Adds the ticked shifts under the error report; closes the dialog when added.
    void addSelected();

private:
    void showCoverage();
    // Why nothing is proposed.
    QString emptyProposalText() const;

    session::WorkSession &m_session;
    planning::Week m_week;
    planning::Proposal m_proposal;
    planning::Interval m_interval;
    QTreeWidget *m_shifts;
    CoverageChart *m_chart;
    QPlainTextEdit *m_report;
    QLabel *m_ticks;
    QLabel *m_outcome;
    QPushButton *m_add;
};

} // namespace app
