#include "planning/NeighbourhoodSearch.h"

#include "planning/Neighbourhood.h"
#include "planning/Stages.h"

#include <CoinError.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

namespace planning {

namespace {

// The possible shifts a piece may hold: with more, CBC's relaxation of a piece
// takes longer than a piece's share of the time on the weeks measured.
constexpr double kPieceShifts = 12000;
// A piece's share of the time left, and the most it gets: many short searches
// reach more of a large week than a few long ones.
constexpr double kPieceShare = 0.25;
constexpr double kLongestPiece = 2.0;

// Whether `a` is better than `b`: lower on the first level where they differ
// by more than rounding.
bool better(const Levels &a, const Levels &b)
{
    for (int level = 0; level < kLevels; ++level) {
        const double slack = 1e-9 * std::max({1.0, std::abs(a[std::size_t(level)]), std::abs(b[std::size_t(level)])});
        if (a[std::size_t(level)] < b[std::size_t(level)] - slack)
            return true;
        if (a[std::size_t(level)] > b[std::size_t(level)] + slack)
            return false;
    }
    return false;
}

// The shifts a person could be given on the freed days, as a model would hold them.
double possibleShifts(const PlanGrid &grid, const GridPerson &person, const std::array<bool, store::kDays> &days)
{
    double open = 0;
    for (int slot = 0; slot < grid.weekSlots; ++slot) {
        const auto day = std::size_t(grid.day(slot));
        open += days[day] && !person.worksDay[day] && person.open(slot);
    }
    return open * std::max(1, person.maxSlots - person.minSlots + 1);
}

class PieceSearch {
public:
    PieceSearch(const PlanGrid &grid, std::vector<std::vector<SlotShift>> added, const PieceSearchLimits &limits,
                SearchWatch &watch)
        : m_grid(grid), m_limits(limits), m_watch(watch), m_added(std::move(added)), m_busy(grid.people.size(), 0)
    {
        m_levels = levelsOf(grid, m_added);
        m_people.resize(grid.positions.size());
        for (std::size_t index = 0; index < grid.people.size(); ++index) {
            if (grid.people[index].position >= 0)
                m_people[std::size_t(grid.people[index].position)].push_back(index);
        }
    }

    void work(unsigned seed, int together)
    {
        std::mt19937 random(seed);
        while (!m_watch.over(m_limits.deadline)) {
            std::optional<Neighbourhood> piece;
            PlanGrid grid;
            std::vector<std::vector<SlotShift>> start;
            {
                const std::lock_guard lock(m_mutex);
                piece = choose(random);
                if (piece) {
                    grid = pieceGrid(m_grid, m_added, *piece);
                    start = freedShifts(m_grid, m_added, *piece);
                }
            }
            if (!piece) {
                // Every person of every position with a need is held by another search.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            const double now = m_watch.seconds();
            const double left = m_limits.deadline - now;
            StageLimits limits;
            limits.together = together;
            limits.stride = m_limits.stride;
            limits.deadline = now + std::min(left, std::min(kLongestPiece, std::max(0.3, kPieceShare * left)));
            StagedResult found;
            try {
                found = solveLevels(grid, start, limits, m_watch);
            } catch (const CoinError &) {
                found.added = start; // CBC gave up on the piece: it stays as it was
            }
            const std::lock_guard lock(m_mutex);
            offer(*piece, found.added);
            for (const std::size_t index : piece->people)
                m_busy[index] = 0;
        }
    }

    std::vector<std::vector<SlotShift>> result() const { return m_added; }

private:
    // The next piece, its people marked busy; nullopt when none is free.
    std::optional<Neighbourhood> choose(std::mt19937 &random)
    {
        // Each slot's need still open with the week's new shifts.
        std::vector<std::vector<int>> open(m_grid.need.size());
        for (std::size_t position = 0; position < open.size(); ++position) {
            open[position].resize(std::size_t(m_grid.weekSlots));
            for (int slot = 0; slot < m_grid.weekSlots; ++slot)
                open[position][std::size_t(slot)] = m_grid.need[position][std::size_t(slot)] - m_grid.staffed[position][std::size_t(slot)];
        }
        for (std::size_t index = 0; index < m_added.size(); ++index) {
            const int position = m_grid.people[index].position;
            for (const SlotShift &shift : m_added[index]) {
                for (int offset = 0; position >= 0 && offset < shift.length; ++offset)
                    --open[std::size_t(position)][std::size_t(m_grid.wrap(shift.start + offset))];
            }
        }
        // Where the week is short draws the search, until the shortfall meets
        // its bound; then every position and day alike, for the later levels.
        const bool shortLeft = m_levels[0] > m_limits.shortBound + 1e-6;
        std::vector<double> positionWeights(m_people.size(), 0);
        for (std::size_t position = 0; position < m_people.size(); ++position) {
            const bool free = std::any_of(m_people[position].begin(), m_people[position].end(),
                                          [&](std::size_t index) { return !m_busy[index]; });
            if (!free)
                continue;
            double missing = 0;
            for (const int count : open[position])
                missing += std::max(0, count);
            positionWeights[position] = shortLeft ? missing : 1;
        }
        if (std::all_of(positionWeights.begin(), positionWeights.end(), [](double w) { return w == 0; }))
            return std::nullopt;
        Neighbourhood piece;
        piece.position = std::discrete_distribution<int>(positionWeights.begin(), positionWeights.end())(random);
        const std::vector<int> &short_ = open[std::size_t(piece.position)];
        std::array<double, store::kDays> dayWeights{};
        for (int slot = 0; slot < m_grid.weekSlots; ++slot)
            dayWeights[std::size_t(m_grid.day(slot))] += std::max(0, short_[std::size_t(slot)]);
        for (double &weight : dayWeights)
            weight = shortLeft ? weight + 1 : 1;
        const int day = std::discrete_distribution<int>(dayWeights.begin(), dayWeights.end())(random);
        // Most pieces are a day or two for many people; some the whole week for a few.
        const unsigned kind = random() % 10;
        if (kind < 3) {
            piece.days.fill(true);
        } else {
            piece.days[std::size_t(day)] = true;
            if (kind >= 5)
                piece.days[std::size_t((day + (kind >= 8 ? store::kDays - 1 : 1)) % store::kDays)] = true;
        }
        // Those who could staff an open slot of the freed days come first, in a
        // random order; the others after them, as the size allows.
        std::vector<std::size_t> people;
        for (const std::size_t index : m_people[std::size_t(piece.position)]) {
            if (!m_busy[index])
                people.push_back(index);
        }
        std::shuffle(people.begin(), people.end(), random);
        const auto helps = [&](std::size_t index) {
            const GridPerson &person = m_grid.people[index];
            for (int slot = 0; slot < m_grid.weekSlots; ++slot) {
                if (piece.days[std::size_t(m_grid.day(slot))] && short_[std::size_t(slot)] > 0 && person.open(slot))
                    return true;
            }
            return false;
        };
        if (shortLeft)
            std::stable_partition(people.begin(), people.end(), helps);
        double size = 0;
        for (const std::size_t index : people) {
            const double shifts = possibleShifts(m_grid, m_grid.people[index], piece.days);
            if (piece.people.size() >= 2 && size + shifts > kPieceShifts * m_limits.stride * m_limits.stride)
                break;
            size += shifts;
            piece.people.push_back(index);
            m_busy[index] = 1;
        }
        return piece;
    }

    // Takes the piece's new shifts when they make the week better. The week
    // may have changed meanwhile outside the piece, so it is judged whole.
    void offer(const Neighbourhood &piece, const std::vector<std::vector<SlotShift>> &found)
    {
        std::vector<std::vector<SlotShift>> week = withPiece(m_grid, m_added, piece, found);
        if (!keepRules(m_grid, week))
            return;
        const Levels levels = levelsOf(m_grid, week);
        if (!better(levels, m_levels))
            return;
        m_added = std::move(week);
        m_levels = levels;
        m_watch.setShortfall(0, levels[0]);
        m_watch.report();
    }

    const PlanGrid &m_grid;
    const PieceSearchLimits &m_limits;
    SearchWatch &m_watch;
    std::mutex m_mutex; // guards what follows
    std::vector<std::vector<SlotShift>> m_added;
    Levels m_levels{};
    std::vector<char> m_busy;                  // held by a search
    std::vector<std::vector<std::size_t>> m_people; // per position
};

} // namespace

std::vector<std::vector<SlotShift>> searchPieces(const PlanGrid &grid, std::vector<std::vector<SlotShift>> added,
                                                 const PieceSearchLimits &limits, SearchWatch &watch)
{
    PieceSearch search(grid, std::move(added), limits, watch);
    watch.track(1, 0);
    watch.setShortfall(0, shortfallMinutes(grid, search.result()));
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> threads;
    try {
        for (int worker = 1; worker < workers; ++worker)
            threads.emplace_back([&, worker] { search.work(limits.seed + unsigned(worker), workers); });
    } catch (const std::system_error &) {
        // No more threads to be had: this one searches alone.
    }
    search.work(limits.seed, workers);
    for (std::thread &thread : threads)
        thread.join();
    return search.result();
}

} // namespace planning
