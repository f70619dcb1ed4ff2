#pragma once
// "Propose Shifts...": solves the week in a thread of its own while a progress
// dialog shows the seconds and the best shortfall so far, so the main window
// stays responsive; Cancel keeps the best proposal found. Then the proposal
// dialog shows the result. One run at a time.

#include "planning/Proposal.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QProgressDialog;
class QThread;

class QWidget;

namespace session {
class WorkSession;
}

namespace app {

class ProposalDialog;

class ProposalRun final : public QObject {
    Q_OBJECT
public:
    // The progress and the proposal stand over parent.
    ProposalRun(session::WorkSession &session, QWidget *parent);
    // Cancels a running search and waits for it: the thread never outlives the window.
    ~ProposalRun() override;

    bool running() const { return m_thread != nullptr; }
    // Reads the week under the error report and starts the search for the main
    // window's interval; tells the user when there is nothing to plan for.
    void start();
    void cancel();
    QProgressDialog *progress() const;
    // The dialog of the last finished run, while it is open.
    ProposalDialog *dialog() const;

signals:
    void finished();

private:
    struct Search;
    void searchDone();

    session::WorkSession &m_session;
    QWidget *m_parent;
    QThread *m_thread = nullptr;
    QPointer<QProgressDialog> m_progress;
    QPointer<ProposalDialog> m_dialog;
    std::shared_ptr<Search> m_search;
};

} // namespace app
