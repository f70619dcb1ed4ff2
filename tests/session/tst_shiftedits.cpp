// The editing service without a window: every operation's refusal, the rules it
// newly breaks, its undo step and the change it announces, as one table.

#include "planstore/WeekStore.h"
#include "session/ShiftEdits.h"
#include "session/WorkSession.h"
#include "tests/support/ProgramFolder.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using Kind = planning::RuleWarning::Kind;
using Refusal = session::EditOutcome::Refusal;

namespace {

// Day indexes as the store and the edit service take them, counting Monday as 0.
constexpr int Monday = 0, Tuesday = 1, Wednesday = 2, Thursday = 3, Friday = 4, Saturday = 5;

// Ann works Monday and Tuesday 08:00-16:00, 16 h against her maximum of 12 h and
// two days, her most; Bea works Monday 09:00-13:00 under the default rules.
struct Week : testsupport::ProgramFolder {
    // Built from the ProgramFolder base's services, which are initialised before this member.
    session::WorkSession session{services};
    // Filled in by the constructor; rows read them only through the Week they are given.
    qint64 ann = 0, bea = 0;
    Week()
    {
        // Must come first: the employees, rules and shifts below are written only after the
        // session's database is open.
        session.db().Open(store::connectionString(folder()));
        ann = addEmployee(QStringLiteral("Ann"));
        bea = addEmployee(QStringLiteral("Bea"));
        planning::Rules rules;
        rules.maxHours = 12;
        rules.maxDays = 2;
        // Only Ann gets these limits; Bea keeps the default rules.
        planning::saveRules(*db, ann, rules);
        addShift(Monday, ann, QStringLiteral("08:00:00"), QStringLiteral("16:00:00"));
        addShift(Tuesday, ann, QStringLiteral("08:00:00"), QStringLiteral("16:00:00"));
        addShift(Monday, bea, QStringLiteral("09:00:00"), QStringLiteral("13:00:00"));
    }
    // Scans the day's rows and returns the id of the first one whose employee name matches;
    // returns 0 when she has no shift that day.
    qint64 shiftOf(int dayIndex, const QString &name) const
    {
        for (const store::ShiftRow &row : store::listDay(*db, dayIndex))
            if (row.employee == name)
                return row.id;
        return 0;
    }
    // The times are whole hours and the second field is left 0. `to % 24` turns 24 into 00:00, so
    // record(Monday, ann, 16, 24) ends at midnight.
    store::ShiftRecord record(int day, qint64 employee, int from, int to) const
    {
        return {day, 0, employee, QTime(from, 0), QTime(to % 24, 0)};
    }
    // One comma-joined string of day()'s lines per day for the whole week. Comparing two snapshots
    // shows whether an edit or its undo changed anything at all.
    QStringList all() const
    {
        QStringList days;
        for (int index = 0; index < store::kDays; ++index)
            days << day(index).join(QLatin1Char(','));
        return days;
    }
};

// One table row: the edit to run on a fresh Week and everything it must produce.
struct Case {
    const char *name;
    // Takes the Week so a row can look up shift ids with shiftOf when it runs; the ids exist only
    // after the constructor has added the shifts.
    std::function<session::EditOutcome(Week &)> edit;
    Refusal refusal;
    QList<Kind> warnings;  // newly broken, in order
    // -1 is expected from the move, copy-to-days and apply-proposal rows, which announce no single
    // day.
    int announcedDay;      // -2: no change announced
    const char *undoAction; // the step recorded; none when refused
};

// Every row starts from the constructor's roster. In "add: a third day", Ann gets Wednesday, which
// makes three days against her maximum of 2, so only TooManyDays is new. Her hours were already
// over 12, so TooManyHours is not reported again. In the short-rest row, Bea's 09-13 and 18-22
// shifts break two rules at once.
const Case kCases[] = {
    {"add: a third day", [](Week &w) { return w.session.shifts().add(w.record(Wednesday, w.ann, 8, 16)); }, Refusal::None,
     {Kind::TooManyDays}, Wednesday, "Add Schedule"},
    {"add: touching her own shift", [](Week &w) { return w.session.shifts().add(w.record(Monday, w.ann, 16, 20)); },
     Refusal::Overlaps, {}, -2, nullptr},
    {"add: no length", [](Week &w) { return w.session.shifts().add(w.record(Monday, w.bea, 18, 18)); }, Refusal::EmptyShift,
     {}, -2, nullptr},
    {"add: nobody", [](Week &w) { return w.session.shifts().add(w.record(Friday, 999, 8, 12)); }, Refusal::NoSuchEmployee, {},
     -2, nullptr},
    {"add: a second shift the same day, short rest",
     [](Week &w) { return w.session.shifts().add(w.record(Monday, w.bea, 18, 22)); }, Refusal::None,
     {Kind::TwoShiftsADay, Kind::ShortRest}, Monday, "Add Schedule"},
    // Shortening a shift of someone already over the maximum: the same break, other figures.
    {"edit: shorter, still over the hours",
     [](Week &w) { return w.session.shifts().edit(Tuesday, w.shiftOf(Tuesday, QStringLiteral("Ann")), std::nullopt, QTime(8, 0), QTime(14, 0)); },
     Refusal::None, {}, Tuesday, "Edit Shift"},
    {"edit: too long",
     [](Week &w) { return w.session.shifts().edit(Monday, w.shiftOf(Monday, QStringLiteral("Bea")), std::nullopt, QTime(8, 0), QTime(18, 0)); },
     Refusal::None, {Kind::ShiftLength}, Monday, "Edit Shift"},
    {"edit: gone", [](Week &w) { return w.session.shifts().edit(Friday, 999, std::nullopt, QTime(8, 0), QTime(12, 0)); },
     Refusal::NoSuchShift, {}, -2, nullptr},
    {"move: to another day",
     [](Week &w) {
         // Ann's Tuesday shift moves to Wednesday. She still works two days and 16 h, so no rule
         // is newly broken.
         return w.session.shifts().move(QStringLiteral("Move Shift"), Tuesday, w.shiftOf(Tuesday, QStringLiteral("Ann")),
                                        w.record(Wednesday, w.ann, 8, 16));
     },
     Refusal::None, {}, -1, "Move Shift"},
    {"move: onto her other shift",
     [](Week &w) {
         // Ann's Tuesday shift would land on Monday 10-14, inside her Monday 08-16 shift. The move
         // is expected to be refused as Changed, with nothing altered.
         return w.session.shifts().move(QStringLiteral("Move Shift"), Tuesday, w.shiftOf(Tuesday, QStringLiteral("Ann")),
                                        w.record(Monday, w.ann, 10, 14));
     },
     Refusal::Changed, {}, -2, nullptr},
    {"copy: to two days, one overlapping",
     [](Week &w) { return w.session.shifts().copy(w.record(Monday, w.ann, 8, 16), {Tuesday, Thursday}); }, Refusal::None,
     {Kind::TooManyDays}, -1, "Copy to Days"},
    {"delete", [](Week &w) { return w.session.shifts().remove(Monday, w.shiftOf(Monday, QStringLiteral("Ann"))); }, Refusal::None, {}, Monday,
     "Delete Schedule"},
    {"delete: gone", [](Week &w) { return w.session.shifts().remove(Monday, 999); }, Refusal::NoSuchShift, {}, -2, nullptr},
    {"copy a day", [](Week &w) { return w.session.shifts().copyDay(Monday, Friday); }, Refusal::None, {Kind::TooManyDays},
     Friday, "Copy Day To"},
    {"clear a day", [](Week &w) { return w.session.shifts().clearDay(Monday); }, Refusal::None, {}, Monday, "Clear Day"},
    {"apply a proposal",
     [](Week &w) {
         // The proposal gives the employee id, the name, the day and minutes from midnight, here
         // 09:00 to 13:00. Bea taking Saturday breaks no rule.
         return w.session.shifts().applyProposal({{w.bea, QStringLiteral("Bea"), Saturday, 9 * 60, 13 * 60}});
     },
     Refusal::None, {}, -1, "Add Selected Shifts"},
    {"apply a proposal that no longer fits",
     [](Week &w) {
         // The same Saturday proposal for Ann is refused as Changed: no undo step and no
         // announcement.
         return w.session.shifts().applyProposal({{w.ann, QStringLiteral("Ann"), Saturday, 9 * 60, 13 * 60}});
     },
     Refusal::Changed, {}, -2, nullptr},
};

} // namespace

class TestShiftEdits : public QObject {
    Q_OBJECT

private slots:
    void everyOperation_data()
    {
        QTest::addColumn<int>("index");
        // One data row per table entry, named after it and carrying only its index into kCases.
        for (int index = 0; index < int(std::size(kCases)); ++index)
            QTest::newRow(kCases[index].name) << index;
    }

    void everyOperation()
    {
        QFETCH(int, index);
        const Case &row = kCases[index];
        // A fresh Week per row, so no row sees another's edits or undo history.
        Week week;
        const QStringList before = week.all();
        // The spy is attached after the constructor's setup, so it counts only the edit and its
        // undo.
        QSignalSpy changed(&week.session, &session::WorkSession::changed);

        const session::EditOutcome outcome = row.edit(week);
        QCOMPARE(outcome.refusal, row.refusal);
        QList<Kind> kinds;
        for (const planning::RuleWarning &warning : outcome.warnings) {
            kinds << warning.kind;
            // Every warning, not only the listed kinds, must have a non-empty text.
            QVERIFY(!warning.text().isEmpty());
        }
        // Compared as ordered lists, so the kinds must match the row both in content and in order.
        QCOMPARE(kinds, row.warnings);

        // A refused edit must leave the announcements, the week and the undo history untouched.
        if (row.announcedDay == -2) {
            QCOMPARE(changed.count(), 0);
            QCOMPARE(week.all(), before);
            QVERIFY(!week.session.undoHistory().canUndo());
            return;
        }
        QCOMPARE(changed.count(), 1);
        // The single announcement carries exactly Change::Shifts, followed by the day the row
        // expects.
        QCOMPARE(changed.first().at(0).value<session::Changes>(), session::Changes(session::Change::Shifts));
        QCOMPARE(changed.first().at(1).toInt(), row.announcedDay);
        QVERIFY(week.all() != before);
        // One step, which takes the whole operation back and announces it.
        QCOMPARE(week.session.undoHistory().undoAction(), QString::fromLatin1(row.undoAction));
        // An undo that succeeds reports an empty refusal. It must restore the snapshot, leave
        // nothing to undo and announce a second change.
        QVERIFY(week.session.undo().refusal.isEmpty());
        QCOMPARE(week.all(), before);
        QVERIFY(!week.session.undoHistory().canUndo());
        QCOMPARE(changed.count(), 2);
    }

    // The break is the kind and its subject; the text only shows it.
    void warningsComparedByBreak_data()
    {
        QTest::addColumn<int>("oldHours");
        QTest::addColumn<int>("newHours");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("over, and still over with fewer hours") << 17 << 15 << false;
        QTest::newRow("within, then over") << 10 << 15 << true;
    }

    void warningsComparedByBreak()
    {
        QFETCH(int, oldHours);
        QFETCH(int, newHours);
        QFETCH(bool, fresh);
        // Builds a TooManyHours warning in which only the worked minutes vary, set against the 12
        // h maximum in minutes.
        const auto over = [](int hours) {
            return planning::RuleWarning{Kind::TooManyHours, 7, -1, -1, hours * 60, 12 * 60, 0};
        };
        std::vector<planning::RuleWarning> before;
        // An old warning exists only above 12 h, so the 10 h row compares against an empty list.
        if (oldHours > 12)
            before.push_back(over(oldHours));
        // newBreaks keeps the new warnings that have no matching break in before. 17 h then 15 h
        // is the same break with other figures, so none is kept. 10 h then 15 h is fresh, so one
        // is kept.
        const auto breaks = planning::newBreaks(before, {over(newHours)});
        QCOMPARE(breaks.size(), std::size_t(fresh ? 1 : 0));
        // The text carries the figures, e.g. 15 gives "Works 15 h, above the maximum of 12 h.".
        QCOMPARE(over(newHours).text(), QStringLiteral("Works %1 h, above the maximum of 12 h.").arg(newHours));
    }
};

QTEST_GUILESS_MAIN(TestShiftEdits)
#include "tst_shiftedits.moc"
