/*
 * Keeps the search clock and sums each part's best shortfall with the fixed one into progress
 * reports; track sizes the parts, and setShortfall ignores any part past them.
 */
#include "planning/SearchWatch.h"

#include <numeric>

namespace planning {

double SearchWatch::seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
}

void SearchWatch::track(std::size_t parts, double fixedShortfall)
{
    const std::lock_guard lock(m_mutex);
    m_shortfall.assign(parts, 0.0);
    m_fixedShortfall = fixedShortfall;
}

void SearchWatch::setShortfall(std::size_t part, double minutes)
{
    const std::lock_guard lock(m_mutex);
    if (part < m_shortfall.size())
        m_shortfall[part] = minutes;
}

void SearchWatch::report(bool last)
{
    const std::lock_guard lock(m_mutex);
    const double now = seconds();
    // Within 0.2 s of the previous report only a last one is sent; m_lastReport starting at -1
    // lets the first one through.
    if (!m_progress || (!last && now - m_lastReport < 0.2))
        return;
    m_lastReport = now;
    m_progress(SolveProgress{now, std::accumulate(m_shortfall.begin(), m_shortfall.end(), m_fixedShortfall)});
}

} // namespace planning
