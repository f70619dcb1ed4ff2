// The shift formulation: one binary column per shift an employee could take on
// its own (start slot and length within the rules, the availability and the
// stored shifts), or only those that start and last whole multiples of a
// stride: the week's best on a coarser grid of shifts, counted on this grid's
// needs, which bounds nothing but is a start the finer search can improve. Two shifts of an employee clash when one starts before the
// other's end plus rest, on the week's circle: each shift's span from its start
// to the end of its rest is an interval, so the clashes form an interval graph
// whose cliques are the spans over one slot; at most one per slot is the
// tightest statement of rest and overlap. Only the maximal sets get a row: at a
// slot where a span ends with a start since the end before it.
//
// The head count of a position is a sum over many people's shifts, kept small
// by running counts: a continuous column per slot equal to the number of chosen
// shifts over it, each the count of the slot before plus the shifts starting,
// minus those that ended. A shift then takes part in some three rows instead of
// one per slot it spans, and the relaxation stays the same. (Running counts for
// a person's rest as well were tried: the chains of count columns slowed the
// simplex method tenfold on a store's week.)

#include "planning/MipModel.h"

#include <CoinFinite.hpp>

#include <map>

namespace planning {

namespace {

class ShiftModel : public MipModel {
public:
    ShiftModel(const PlanGrid &grid, int stride) : MipModel(grid), m_stride(stride) { build(); }

    std::vector<double> valuesOf(const std::vector<std::vector<SlotShift>> &added) const override
    {
        std::vector<double> values(std::size_t(columns()), 0.0);
        for (std::size_t index = 0; index < added.size(); ++index) {
            for (SlotShift shift : added[index]) {
                // A candidate outdone by a shorter one is not in the model: its
                // shorter form stands in.
                const GridPerson &p = m_grid.people[index];
                while (m_stride == 1 && !mayFallShort(p) && shift.length > p.minSlots) {
                    const bool atStart = trimStart(p, shift.start);
                    if (!atStart && open(p, shift.start + shift.length - 1))
                        break;
                    shift.start += atStart ? 1 : 0;
                    --shift.length;
                }
                const auto found = m_columnOf[index].find({m_grid.wrap(shift.start), shift.length});
                if (found != m_columnOf[index].end())
                    values[std::size_t(found->second)] = 1;
            }
        }
        return values;
    }

    std::vector<std::vector<SlotShift>> shiftsOf(const double *values) const override
    {
        std::vector<std::vector<SlotShift>> added(m_columnOf.size());
        for (std::size_t index = 0; index < m_columnOf.size(); ++index) {
            for (const auto &[shift, column] : m_columnOf[index]) {
                if (values[column] > 0.5)
                    added[index].push_back({shift.first, shift.second});
            }
        }
        return added;
    }

private:
    // Someone who cannot fall short of their minimum hours and prefers no time
    // gains nothing from a shift's end slot (or start slot on the same day)
    // that no need of theirs is left open in: the shift without it keeps every
    // rule, staffs the same, is a burden no more often (it starts the same day
    // and ends no later), lies no more inside a wish to avoid and adds fewer
    // hours, so only the shortest shifts and those that start and end in an
    // open need are candidates. (A piece's kept shifts may fill a need that a
    // wish to prefer still counts open.)
    static bool mayFallShort(const GridPerson &p) { return p.minMinutes > p.storedMinutes || !p.prefer.empty(); }
    bool open(const GridPerson &p, int slot) const
    {
        return p.position >= 0 && m_grid.residual(p.position, m_grid.wrap(slot)) > 0;
    }
    bool trimStart(const GridPerson &p, int start) const
    {
        return !open(p, start) && m_grid.day(start + 1) == m_grid.day(start);
    }

    struct Span {
        int column, start, length;
    };

    // The running count of the shifts over each slot of the week: at most one
    // per person, as their rest rows keep their shifts apart.
    std::vector<int> addRunningCounts(const std::vector<Span> &spans)
    {
        const int n = m_grid.weekSlots;
        std::vector<int> counts(static_cast<std::size_t>(n));
        for (int &column : counts)
            column = addColumn(0, double(m_grid.people.size()), false);
        std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(n));
        for (int slot = 0; slot < n; ++slot) {
            rows[std::size_t(slot)].push_back({counts[std::size_t(slot)], 1});
            if (slot > 0)
                rows[std::size_t(slot)].push_back({counts[std::size_t(slot) - 1], -1});
        }
        for (const Span &span : spans) {
            if (span.length >= n) { // over every slot
                rows[0].push_back({span.column, -1});
                continue;
            }
            const int last = span.start + span.length - 1; // may lie past the week's end
            if (span.start == 0 || last >= n)
                rows[0].push_back({span.column, -1}); // the week's first slot counts it from the start
            if (span.start > 0)
                rows[std::size_t(span.start)].push_back({span.column, -1});
            const int after = last + 1 >= n ? last + 1 - n : last + 1;
            if (after > 0)
                rows[std::size_t(after)].push_back({span.column, 1});
        }
        for (int slot = 0; slot < n; ++slot)
            addRow(rows[std::size_t(slot)], 0, 0, counts[std::size_t(slot)]);
        return counts;
    }

    // At most one of the spans over each slot, on the week's circle. Two spans
    // that meet share the slot where the first of them ends, so the slots where
    // a span ends carry every clash; of those, a slot with no span starting
    // since the end before it holds only spans over that earlier slot too, so
    // only the maximal sets get a row: an end with a start since the last end.
    void addCliqueRows(const std::vector<Span> &spans)
    {
        const int n = m_grid.weekSlots;
        std::vector<char> starts(static_cast<std::size_t>(n)), ends(static_cast<std::size_t>(n));
        for (const Span &span : spans) {
            starts[std::size_t(span.start)] = 1;
            ends[std::size_t(m_grid.wrap(span.start + span.length - 1))] = 1;
        }
        // Twice round the circle, so the first ends see the starts before them.
        std::vector<char> maximal(static_cast<std::size_t>(n));
        bool started = false;
        for (int turn = 0; turn < 2 * n; ++turn) {
            const auto slot = std::size_t(turn % n);
            started = started || starts[slot];
            if (ends[slot]) {
                maximal[slot] = turn >= n ? maximal[slot] || started : started;
                started = false;
            }
        }
        std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(n));
        for (const Span &span : spans) {
            for (int offset = 0; offset < span.length; ++offset) {
                const auto slot = std::size_t(m_grid.wrap(span.start + offset));
                if (maximal[slot])
                    rows[slot].push_back({span.column, 1});
            }
        }
        for (const auto &row : rows) {
            if (row.size() > 1)
                addRow(row, -COIN_DBL_MAX, 1);
        }
    }

    void build()
    {
        const int n = m_grid.weekSlots;
        std::vector<std::vector<Span>> staffing(m_grid.need.size());
        std::vector<BurdenTerms> burdens(m_grid.people.size());
        std::vector<std::vector<std::vector<std::pair<int, double>>>> preferred(m_grid.need.size());
        m_columnOf.resize(m_grid.people.size());
        for (std::size_t index = 0; index < m_grid.people.size(); ++index) {
            const GridPerson &p = m_grid.people[index];
            std::array<std::vector<std::pair<int, double>>, store::kDays> dayStarts;
            std::vector<std::pair<int, double>> worked;
            std::vector<Span> clashes;
            for (int start = 0; start < n; start += m_stride) {
                for (int length = p.minSlots; length <= p.maxSlots; ++length) {
                    const bool trimmable = trimStart(p, start) || !open(p, start + length - 1);
                    if ((m_stride == 1 && !mayFallShort(p) && length > p.minSlots && trimmable) || length % m_stride
                        || whyNot(m_grid, p, {}, SlotShift{start, length}))
                        continue;
                    const int column = addColumn(0, 1, true);
                    m_columnOf[index][{start, length}] = column;
                    dayStarts[std::size_t(m_grid.day(start))].push_back({column, 1});
                    worked.push_back({column, length});
                    setWishCosts(p, column, {start, length});
                    for (int kind = 0; m_grid.fairness && kind < 2; ++kind) {
                        if (m_grid.isBurden({start, length}, kind))
                            burdens[index][std::size_t(kind)].push_back({column, 1});
                    }
                    for (int offset = 0; !p.prefer.empty() && p.position >= 0 && offset < length; ++offset) {
                        const int slot = m_grid.wrap(start + offset);
                        auto &ofPosition = preferred[std::size_t(p.position)];
                        ofPosition.resize(std::size_t(n));
                        if (p.prefer[std::size_t(slot)] > 0)
                            ofPosition[std::size_t(slot)].push_back({column, p.prefer[std::size_t(slot)]});
                    }
                    clashes.push_back({column, start, std::min(n, length + p.restSlots)});
                    if (p.position >= 0)
                        staffing[std::size_t(p.position)].push_back({column, start, length});
                }
            }
            addCliqueRows(clashes);
            addPersonRows(p, dayStarts, worked);
        }
        std::vector<std::vector<std::vector<std::pair<int, double>>>> covers(m_grid.need.size());
        for (std::size_t position = 0; position < staffing.size(); ++position) {
            for (const int column : addRunningCounts(staffing[position]))
                covers[position].push_back({{column, 1}});
        }
        addCoverRows(covers);
        addFairnessRows(burdens);
        addPreferRows(preferred);
    }

    // Shifts start and last whole multiples of this many slots.
    const int m_stride;
    // Per person: (start slot, length) to column, in start order.
    std::vector<std::map<std::pair<int, int>, int>> m_columnOf;
};

} // namespace

std::unique_ptr<MipModel> makeShiftModel(const PlanGrid &grid, int stride)
{
    return std::make_unique<ShiftModel>(grid, stride);
}

} // namespace planning
