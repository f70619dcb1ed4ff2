#pragma once
// The clock, the cancel flag and the progress reports of one proposal's search,
// shared by every piece of the week searched side by side.

#include "planning/Proposal.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace planning {

class SearchWatch {
public:
    SearchWatch(ProgressCallback progress, const std::atomic<bool> &cancel,
                std::chrono::steady_clock::time_point started)
        : m_progress(std::move(progress)), m_cancel(cancel), m_started(started)
    {
    }
    bool cancelled() const { return m_cancel.load(); }
    // Seconds since the command started.
    double seconds() const;
    // Whether the search must end now: cancelled, or past `deadline` seconds.
    bool over(double deadline) const { return cancelled() || seconds() > deadline; }

    // The parts searched apart; fixedShortfall: what no search can change.
    void track(std::size_t parts, double fixedShortfall);
    // The shortfall of the best proposal for a part so far.
    void setShortfall(std::size_t part, double minutes);
    // At most five reports a second, each with the week's best shortfall so far.
    void report(bool last = false);

private:
    const ProgressCallback m_progress;
    const std::atomic<bool> &m_cancel;
    const std::chrono::steady_clock::time_point m_started;
    std::mutex m_mutex; // guards what follows
    double m_fixedShortfall = 0;
    double m_lastReport = -1;
    std::vector<double> m_shortfall;
};

} // namespace planning
