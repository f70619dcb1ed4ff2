#pragma once
// The event handlers that end CBC's and Clp's work on time: at a deadline on
// the search's clock, or at once when the user cancels.

#include "planning/SearchWatch.h"

#include <CbcEventHandler.hpp>
#include <ClpEventHandler.hpp>

#include <atomic>
#include <functional>
#include <memory>

namespace planning {

// Ends a simplex solve, in the relaxation or at any node of the search, once
// the deadline has passed or the user cancelled: a single solve of a large
// week's relaxation may take seconds. Cloned with the LP solver into CBC's
// search; all clones share `stopped`, since an LP cut short proves nothing.
class LpStop : public ClpEventHandler {
public:
    LpStop(const SearchWatch &watch, double deadline)
        : m_watch(watch), m_deadline(deadline), m_stopped(std::make_shared<std::atomic<bool>>(false))
    {
    }
    ClpEventHandler *clone() const override { return new LpStop(*this); }
    int event(Event which) override;
    bool stopped() const { return *m_stopped; }

private:
    const SearchWatch &m_watch;
    double m_deadline;
    std::shared_ptr<std::atomic<bool>> m_stopped;
};

// Ends CBC's search at the deadline, hands each solution's objective value to
// `found` (when given) and reports progress.
class SearchStop : public CbcEventHandler {
public:
    SearchStop(SearchWatch &watch, double deadline, std::function<void(double)> found = {})
        : m_watch(watch), m_deadline(deadline), m_found(std::move(found))
    {
    }
    CbcEventHandler *clone() const override { return new SearchStop(*this); }
    CbcAction event(CbcEvent which) override;

private:
    SearchWatch &m_watch;
    double m_deadline;
    std::function<void(double)> m_found;
};

} // namespace planning
