/*
 * Runs one shift-proposal search on a worker thread while the window stays live, then shows the
 * result. start() loads the week, opens a progress dialog and launches the thread. The thread and
 * the window share one Search: the window sets its cancel flag, and the thread fills in the
 * proposal or the failure text. Progress reports reach the window thread through queued calls that
 * refresh the label. When the thread ends, searchDone() closes the progress dialog, opens the
 * proposal dialog or reports the failure, and emits finished().
 */
#include "app/ProposalRun.h"


#include "session/WorkSession.h"
#include "app/ProposalDialog.h"
#include "planning/Fairness.h"
#include "planning/Solver.h"
#include "planning/TimeOffReasons.h"
#include "planstore/BurdenHistory.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <optional>

namespace app {

// What the thread and the window share: the thread writes the proposal or the
// failure before it finishes; the window reads them after.
struct ProposalRun::Search {
    // The week the solver plans, loaded on the window thread before the thread starts.
    planning::Week week;
    planning::ProposalRequest request;
    // Atomic because the window thread writes it (Cancel, destructor) while the solver thread
    // reads it.
    std::atomic<bool> cancel{false};
    // Stays empty when solve throws; searchDone() tests only this, not the failure text.
    std::optional<planning::Proposal> proposal;
    QString failure;
};

ProposalRun::ProposalRun(session::WorkSession &session, QWidget *parent)
    : QObject(parent), m_session(session), m_parent(parent)
{
}

ProposalRun::~ProposalRun()
{
    // The thread's lambda holds its own shared pointer to the Search, but waiting here also keeps
    // the thread running no longer than this object.
    if (m_thread) {
        m_search->cancel = true;
        m_thread->wait();
    }
}

QProgressDialog *ProposalRun::progress() const { return m_progress; }
ProposalDialog *ProposalRun::dialog() const { return m_dialog; }

void ProposalRun::start()
{
    if (m_thread)
        return;
    auto search = std::make_shared<Search>();
    search->request.interval = m_session.interval();
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("Form1.mnuProposeShifts_Click"));
    // When the trap returns false the run stops before m_search or any dialog exists, so running()
    // stays false.
    if (!trap(100, [&] { search->week = planning::loadProposalWeek(m_session.db(), planning::kDefaultFairnessWeeks); }))
        return;
    if (search->week.needs.empty()) {
        platform::MessageRequest none{QStringLiteral("There are no staffing needs to plan for: add them under Staffing Needs.")};
        none.icon = platform::MessageIcon::Information;
        m_session.services().messages.show(none);
        return;
    }
    // Set only after the week is known to have needs, so cancel() before this point has nothing to
    // flag.
    m_search = search;

    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    m_progress = new QProgressDialog(QStringLiteral("Proposing shifts..."), QStringLiteral("Cancel"), 0, 0, m_parent);
    m_progress->setWindowTitle(QStringLiteral("Propose Shifts"));
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    // The dialog deletes itself on close, which is why m_progress is a QPointer that turns null.
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_progress, &QProgressDialog::canceled, this, &ProposalRun::cancel);
    m_progress->show();

    // The seconds shown are the wall clock's, counted by the window itself; the
    // search's reports bring the best shortfall.
    QPointer<QProgressDialog> progress = m_progress;
    // Shared by the timer and the report calls, and written only on the window thread.
    auto best = std::make_shared<std::optional<double>>();
    const auto showProgress = [progress, best, started = search->request.started] {
        if (!progress)
            return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The shortfall is divided by 60 to show person-hours: a shortfall of 90 shows as 1.50.
        progress->setLabelText(QStringLiteral("Proposing shifts... %1 s\nBest shortfall so far: %2")
                                   .arg(seconds, 0, 'f', 0)
                                   .arg(*best ? QStringLiteral("%1 person-hours").arg(**best / 60, 0, 'f', 2)
                                              : QStringLiteral("none yet")));
    };
    // Owned by the progress dialog, so it stops with it; every 250 ms the seconds advance even
    // when no report arrives.
    auto *ticks = new QTimer(m_progress);
    connect(ticks, &QTimer::timeout, m_progress, showProgress);
    ticks->start(250);
    // search is captured by value, so the Search outlives searchDone() moving m_search away.
    m_thread = QThread::create([search, progress, best, showProgress] {
        const auto report = [progress, best, showProgress](const planning::SolveProgress &now) {
            // Shown by the window's thread; dropped once the dialog is gone.
            QMetaObject::invokeMethod(progress.data(), [best, showProgress, now] {
                *best = now.bestShortfall;
                showProgress();
            }, Qt::QueuedConnection);
        };
        try {
            // The cancel flag is passed by reference so the solver sees Cancel while it runs.
            search->proposal = planning::makeCbcSolver()->solve(search->week, search->request, report, search->cancel);
            planning::explainTimeOff(*search->proposal, search->week);
        } catch (const std::exception &error) {
            // Only std::exception is turned into text for the failure message.
            search->failure = QString::fromUtf8(error.what());
        }
    });
    // this lives on the window thread, so searchDone() runs there after the thread ends.
    connect(m_thread, &QThread::finished, this, &ProposalRun::searchDone);
    m_thread->start();
}

void ProposalRun::cancel()
{
    if (m_search)
        m_search->cancel = true;
}

void ProposalRun::searchDone()
{
    // Deleted later, since the finished signal comes from this thread object itself.
    m_thread->deleteLater();
    m_thread = nullptr;
    // Clears m_search, so a later cancel() does nothing and a new start() can begin.
    const std::shared_ptr<Search> search = std::move(m_search);
    // The user may already have closed the progress dialog.
    if (m_progress)
        m_progress->close();
    if (!search->proposal) {
        platform::MessageRequest failed{QStringLiteral("No proposal could be made: %1").arg(search->failure)};
        failed.icon = platform::MessageIcon::Critical;
        m_session.services().messages.show(failed);
    } else {
        // The week and proposal are moved out, since this local Search is not read again.
        m_dialog = new ProposalDialog(m_session, std::move(search->week), std::move(*search->proposal),
                                      search->request.interval, m_parent);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->show();
    }
    // Emitted on both the success path and the failure path.
    emit finished();
}

} // namespace app
