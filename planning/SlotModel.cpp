// The slot formulation. Per employee and slot where a new shift may lie: y
// (works the slot), st (a new shift starts in it), en (a new shift ends in it).
// A new shift is a block of y = 1; every block that keeps the rules is a shift
// the rules allow and the other way round, so nothing is given up: only two new
// shifts of one employee back to back cannot be told from one, which the grid
// forbids anyway by asking at least one free slot between them.
//
// The burdens of fairness count from st and en, which the rows hold at or above
// the starts and ends of the blocks, so counting burdens (which only ever adds to
// an excess) keeps them exact: weekend shifts are the starts on Saturday and
// Sunday; late shifts the ends from 22:00 to before midnight plus the last slot
// of each day worked (a shift to midnight or past it). A shift past midnight
// that also ends after 22:00 the next day (over 22 hours) would count twice.

#include "planning/Fairness.h"
#include "planning/MipModel.h"

#include <CoinFinite.hpp>

namespace planning {

namespace {

class SlotModel : public MipModel {
public:
    explicit SlotModel(const PlanGrid &grid) : MipModel(grid) { build(); }

    std::vector<double> valuesOf(const std::vector<std::vector<SlotShift>> &added) const override
    {
        std::vector<double> values(std::size_t(columns()), 0.0);
        auto set = [&](int column) {
            if (column >= 0)
                values[std::size_t(column)] = 1;
        };
        for (std::size_t index = 0; index < added.size(); ++index) {
            const Columns &cols = m_people[index];
            for (const SlotShift &shift : added[index]) {
                set(cols.st[std::size_t(m_grid.wrap(shift.start))]);
                set(cols.en[std::size_t(m_grid.wrap(shift.start + shift.length - 1))]);
                for (int offset = 0; offset < shift.length; ++offset)
                    set(cols.y[std::size_t(m_grid.wrap(shift.start + offset))]);
            }
        }
        return values;
    }

    std::vector<std::vector<SlotShift>> shiftsOf(const double *values) const override
    {
        std::vector<std::vector<SlotShift>> added(m_people.size());
        for (std::size_t index = 0; index < m_people.size(); ++index) {
            const GridPerson &person = m_grid.people[index];
            auto works = [&](int slot) {
                const int column = m_people[index].y[std::size_t(m_grid.wrap(slot))];
                return column >= 0 && values[column] > 0.5;
            };
            auto joins = [&](int slot) { return bool(person.joins[std::size_t(m_grid.wrap(slot))]); };
            for (int slot = 0; slot < m_grid.weekSlots; ++slot) {
                if (!works(slot) || (works(slot - 1) && joins(slot - 1)))
                    continue;
                int length = 1;
                while (length < m_grid.weekSlots && works(slot + length) && joins(slot + length - 1))
                    ++length;
                added[index].push_back({slot, length});
            }
        }
        return added;
    }

private:
    struct Columns {
        std::vector<int> y, st, en; // by slot, -1 where there is none
    };

    void build()
    {
        const double inf = COIN_DBL_MAX;
        const int n = m_grid.weekSlots;
        std::vector<std::vector<std::vector<std::pair<int, double>>>> covers(
            m_grid.need.size(), std::vector<std::vector<std::pair<int, double>>>(std::size_t(n)));
        m_people.resize(m_grid.people.size());
        std::vector<BurdenTerms> burdens(m_grid.people.size());
        for (std::size_t index = 0; index < m_grid.people.size(); ++index) {
            const GridPerson &p = m_grid.people[index];
            Columns &cols = m_people[index];
            cols.y.assign(std::size_t(n), -1);
            cols.st.assign(std::size_t(n), -1);
            cols.en.assign(std::size_t(n), -1);
            auto at = [&](const std::vector<int> &v, int slot) { return v[std::size_t(m_grid.wrap(slot))]; };
            auto joins = [&](int slot) { return bool(p.joins[std::size_t(m_grid.wrap(slot))]); };
            auto open = [&](int slot) { return p.open(m_grid.wrap(slot)); };

            std::array<std::vector<std::pair<int, double>>, store::kDays> dayStarts;
            std::vector<std::pair<int, double>> worked;
            if (p.minSlots > p.maxSlots || p.daysLeft() == 0 || p.minutesLeft() < p.minSlots * m_grid.step) {
                addPersonRows(p, dayStarts, worked); // no new shift keeps this employee's rules
                continue;
            }
            // Starts where a shortest shift fits; then the slots such a start reaches.
            std::vector<char> startable(std::size_t(n), 0);
            for (int slot = 0; slot < n; ++slot) {
                bool fits = !p.worksDay[std::size_t(m_grid.day(slot))];
                for (int offset = 0; fits && offset < p.minSlots; ++offset)
                    fits = open(slot + offset) && (offset + 1 == p.minSlots || joins(slot + offset));
                startable[std::size_t(slot)] = fits;
            }
            for (int slot = 0; slot < n; ++slot) {
                if (!startable[std::size_t(slot)])
                    continue;
                for (int offset = 0; offset < p.maxSlots && open(slot + offset); ++offset) {
                    int &column = cols.y[std::size_t(m_grid.wrap(slot + offset))];
                    if (column < 0)
                        column = addColumn(0, 1, true);
                    if (!joins(slot + offset))
                        break;
                }
            }
            for (int slot = 0; slot < n; ++slot) {
                const int y = cols.y[std::size_t(slot)];
                if (y < 0)
                    continue;
                if (startable[std::size_t(slot)])
                    cols.st[std::size_t(slot)] = addColumn(0, 1, true);
                cols.en[std::size_t(slot)] = addColumn(0, 1, true);
                worked.push_back({y, 1});
                setWishCosts(p, y, {slot, 1});
                const int endMinute = (slot % m_grid.slotsPerDay + 1) * m_grid.step;
                if (endMinute == kMinutesPerDay)
                    burdens[index][1].push_back({y, 1});
                else if (endMinute >= kLateEnd)
                    burdens[index][1].push_back({cols.en[std::size_t(slot)], 1});
                if (startable[std::size_t(slot)] && isWeekendShift(m_grid.day(slot)))
                    burdens[index][0].push_back({cols.st[std::size_t(slot)], 1});
                if (p.position >= 0)
                    covers[std::size_t(p.position)][std::size_t(slot)].push_back({y, 1});
            }
            for (int slot = 0; slot < n; ++slot) {
                const int y = cols.y[std::size_t(slot)];
                if (y < 0)
                    continue;
                const int before = joins(slot - 1) ? at(cols.y, slot - 1) : -1;
                const int after = joins(slot) ? at(cols.y, slot + 1) : -1;
                // st >= y[k] - y[k-1] and en >= y[k] - y[k+1]: every block has a
                // start and an end (a missing st forbids a start here).
                addRow({{y, 1}, {before, -1}, {cols.st[std::size_t(slot)], -1}}, -inf, 0);
                addRow({{y, 1}, {after, -1}, {cols.en[std::size_t(slot)], -1}}, -inf, 0);
                // Two windows of one day that touch: one shift lies in one of them.
                if (!joins(slot) && at(cols.y, slot + 1) >= 0)
                    addRow({{y, 1}, {at(cols.y, slot + 1), 1}}, -inf, 1);
            }
            for (int slot = 0; slot < n; ++slot) {
                const int st = cols.st[std::size_t(slot)];
                if (st < 0)
                    continue;
                dayStarts[std::size_t(m_grid.day(slot))].push_back({st, 1});
                // Shortest shift: no end within minSlots - 1 slots of a start.
                std::vector<std::pair<int, double>> row{{st, 1}};
                for (int offset = 0; offset + 1 < p.minSlots; ++offset)
                    row.push_back({at(cols.en, slot + offset), 1});
                addRow(row, -inf, 1);
                // Longest shift. When the shortest shift and the rest together
                // exceed it, no other start comes within maxSlots of this one, so
                // a worked slot maxSlots on would belong to this shift; otherwise
                // every maxSlots + 1 slots from a start hold one slot off.
                if (p.minSlots + p.restSlots > p.maxSlots) {
                    addRow({{st, 1}, {at(cols.y, slot + p.maxSlots), 1}}, -inf, 1);
                } else {
                    std::vector<std::pair<int, double>> window{{st, double(p.maxSlots + 1)}};
                    for (int offset = 0; offset <= p.maxSlots; ++offset)
                        window.push_back({at(cols.y, slot + offset), 1});
                    addRow(window, -inf, 2 * p.maxSlots + 1);
                }
            }
            for (int slot = 0; slot < n; ++slot) {
                const int en = cols.en[std::size_t(slot)];
                if (en < 0)
                    continue;
                // Rest after an end: a new shift starting within restSlots lasts at
                // least minSlots, so it works one of the checkpoints restSlots,
                // restSlots - minSlots, ... slots after the end.
                for (int ahead = p.restSlots; ahead > 0; ahead -= p.minSlots)
                    addRow({{en, 1}, {at(cols.y, slot + ahead), 1}}, -inf, 1);
            }
            addPersonRows(p, dayStarts, worked);
        }
        addCoverRows(covers);
        addFairnessRows(burdens);
    }

    std::vector<Columns> m_people;
};

} // namespace

std::unique_ptr<MipModel> makeSlotModel(const PlanGrid &grid) { return std::make_unique<SlotModel>(grid); }

} // namespace planning
