// The planning layer: the coverage arithmetic, the storage of needs, availability
// and rules (defaults without their tables, refusals, a read-only file, deleting
// an employee) and their CSV exchange.
#include "planning/Coverage.h"
#include "planning/PlanningCsv.h"
#include "planning/WeekStore.h"
#include "store/PlanningTables.h"
#include "tests/support/FailureOf.h"
#include "tests/support/ProgramFolder.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace planning;
using platform::db::Connection;
using testsupport::failureOf;

namespace {

// Tests the planning layer against a database in a fresh ProgramFolder per test. It covers the
// per-slot coverage arithmetic; storing needs, availability, rules and wishes; refused values; a
// read-only file; the CSV round trip; and deleting an employee. Helpers turn a Coverage, a stored
// plan or the stored wishes into text lines, so each check compares whole string lists. init makes
// Ann (Cook) and Bo (Server) before every test, and fillPlan stores Ann's plan and two needs where
// a test wants stored data. The minutes helper dereferences minutesFromText's result, so it takes
// only valid clock texts.
int minutes(const QString &time) { return *minutesFromText(time); }

// "Monday Cook 11:00 2/1" for every slot with a need or a staffed count.
QStringList coverageLines(const Coverage &coverage)
{
    QStringList lines;
    for (const CoverageRow &row : coverage.rows) {
        for (std::size_t slot = 0; slot < row.need.size(); ++slot) {
            // Slots with neither need nor staff are left out, so an expected list names only slots
            // that matter, written as need/staffed.
            if (row.need[slot] || row.staffed[slot])
                lines << QStringLiteral("%1 %2 %3 %4/%5")
                             .arg(store::dayName(row.day), row.position, slotText(int(slot), coverage.interval))
                             .arg(row.need[slot])
                             .arg(row.staffed[slot]);
        }
    }
    return lines;
}

// Needs, availability and rules of every employee, by name, as text.
QStringList planText(Connection &db)
{
    const Week week = loadWeek(db);
    QStringList text;
    for (const Need &need : week.needs)
        text << QStringLiteral("need %1 %2 %3-%4 x%5").arg(need.day).arg(need.position).arg(need.from).arg(need.to).arg(need.count);
    for (const EmployeePlan &plan : week.employees) {
        QString line = plan.employee.name + QLatin1Char(':');
        for (const DayAvailability &day : plan.availability) {
            // Going by the expected lines, a day left at the default prints 0, an off day prints
            // 1, and a day of windows prints 2 followed by its windows in minutes.
            line += QStringLiteral(" %1").arg(int(day.kind));
            for (const Window &window : day.windows)
                line += QStringLiteral("[%1-%2]").arg(window.from).arg(window.to);
        }
        const Rules &r = plan.rules;
        // Rules print in the order maxHours, minHours, minShiftHours, maxShiftHours, minRestHours,
        // maxDays, wage, with "none" for a wage never set.
        text << line + QStringLiteral(" rules %1 %2 %3 %4 %5 %6 %7")
                           .arg(r.maxHours).arg(r.minHours).arg(r.minShiftHours).arg(r.maxShiftHours)
                           .arg(r.minRestHours).arg(r.maxDays).arg(r.wage ? QString::number(*r.wage) : "none");
    }
    return text;
}

bool anyPlanningTable(Connection &db)
{
    // Reading must never create these tables and a refused save must leave them absent, so several
    // tests check that none of the four exists.
    return store::tableExists(db, store::kNeedTable) || store::tableExists(db, store::kAvailabilityTable)
           || store::tableExists(db, store::kRulesTable) || store::tableExists(db, store::kPreferenceTable);
}

// Every stored wish as "name: Avoid Monday 06:00-12:00".
QStringList wishTexts(Connection &db)
{
    // Names are looked up by id so wishes read as "Ann: ..."; a wish whose id is not in the roster
    // would show an empty name.
    QHash<qint64, QString> names;
    for (const store::Employee &employee : store::loadRoster(db))
        names.insert(employee.id, employee.name);
    QStringList texts;
    for (const store::Preference &wish : store::readPreferences(db))
        texts << names.value(wish.employeeId) + ": " + store::preferenceText(wish);
    return texts;
}

} // namespace

class TestPlanning : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::ProgramFolder> m_data;
    // Ids as addEmployee returns them in init, remade before every test.
    qint64 m_ann = 0, m_bo = 0;
    Connection &db() { return *m_data->db; }

    // Ann: whole Monday as windows, Tuesday off, rules with a wage; Bo: defaults;
    // two needs, one past midnight.
    void fillPlan()
    {
        WeekAvailability week;
        // The second window runs to kMinutesPerDay, the end of the day, so planText shows Ann's
        // Monday as 2[540-780][1020-1440].
        week[0] = {DayAvailability::Kind::Windows, {{minutes("09:00"), minutes("13:00")}, {minutes("17:00"), kMinutesPerDay}}};
        week[1] = {DayAvailability::Kind::Off, {}};
        // Given in planText's order: at most 30 h, at least 10, shifts of 3 to 9 h, 12 h of rest,
        // at most 5 days, wage 15.5.
        savePlan(db(), m_ann, week, {30, 10, 3, 9, 12, 5, 15.5});
        // Day 6 is Sunday and this need runs past midnight. The position's blanks, comma and
        // quotes must come back unchanged from the CSV round trip in exchangeAndDelete.
        addNeed(db(), {0, 6, QStringLiteral(" Night, \"Guard\" "), minutes("22:00"), minutes("02:00"), 2});
        addNeed(db(), {0, 0, QStringLiteral("Cook"), minutes("11:00"), minutes("14:00"), 1});
    }

private slots:
    void init()
    {
        // A new folder for every test, so no needs, rules or tables carry over from the last one.
        m_data = std::make_unique<testsupport::ProgramFolder>();
        m_ann = m_data->addEmployee(QStringLiteral("Ann"), QStringLiteral("Cook"));
        m_bo = m_data->addEmployee(QStringLiteral("Bo"), QStringLiteral("Server"));
    }

    void coverage_data()
    {
        QTest::addColumn<QStringList>("positions"); // of employees 1, 2, ...
        QTest::addColumn<QStringList>("needs");     // "day position from to count"
        QTest::addColumn<QStringList>("shifts");    // "employee day in out"
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("shortHours");
        QTest::addColumn<double>("overHours");
        // On the hourly grid, the need 11:15–12:00 touches only the 11:00 slot. The shift
        // 11:15–13:00 covers only the 12:00 slot whole. So 11:00 is 1 short and 12:00 is 1 over.
        QTest::newRow("a need counts in a slot it touches, a shift staffs a slot it covers whole")
            << QStringList{"Cook"} << QStringList{"0 Cook 11:15 12:00 1"} << QStringList{"1 0 11:15 13:00"} << "hourly"
            << QStringList{"Monday Cook 11:00 1/0", "Monday Cook 12:00 0/1"} << 1.0 << 1.0;
        // Needs add up per slot: 2 at 11:00, 2+1 at 12:00 and 1 at 13:00, against one cook
        // throughout. That makes 1+2+0 = 3 hours short.
        QTest::newRow("overlapping needs add up; positions ignore case and blanks")
            << QStringList{" cook", "Server"} << QStringList{"0 COOK 11:00 13:00 2", "0 cook  12:00 14:00 1"}
            << QStringList{"1 0 11:00 14:00", "2 0 11:00 12:00"} << "hourly"
            << QStringList{"Monday cook 11:00 2/1", "Monday cook 12:00 3/1", "Monday cook 13:00 1/1",
                           "Monday Server 11:00 0/1"}
            << 3.0 << 0.0; // a position without need that day is not over
        // The Sunday need 23:00–00:30 ends in Monday's 00:00 slot. The shift 22:00–01:00 staffs
        // Sunday from 22:00 and Monday to 01:00. The slots over are Sunday 22:00, Sunday 22:30 and
        // Monday 00:30, so 3 half hours make 1.5.
        QTest::newRow("overnight need and shift; Sunday runs into Monday")
            << QStringList{"Server"} << QStringList{"6 Server 23:00 00:30 1"} << QStringList{"1 6 22:00 01:00"}
            << "half-hour"
            << QStringList{"Monday Server 00:00 1/1", "Monday Server 00:30 0/1", "Sunday Server 22:00 0/1",
                           "Sunday Server 22:30 0/1", "Sunday Server 23:00 1/1", "Sunday Server 23:30 1/1"}
            << 0.0 << 1.5;
        // A need of 3 over two quarter-hour slots, with nobody of its position working, is 6 slots
        // of 15 minutes short: 1.5 hours.
        QTest::newRow("15 minutes; a shift of equal times covers nothing; other positions do not staff")
            << QStringList{"Cook", "Host"} << QStringList{"1 Cook 09:00 09:30 3"}
            << QStringList{"1 1 10:00 10:00", "2 1 09:00 09:30"} << "15-minutes"
            << QStringList{"Tuesday Cook 09:00 3/0", "Tuesday Cook 09:15 3/0", "Tuesday Host 09:00 0/1",
                           "Tuesday Host 09:15 0/1"}
            << 1.5 << 0.0;
    }

    void coverage()
    {
        QFETCH(QStringList, positions);
        QFETCH(QStringList, needs);
        QFETCH(QStringList, shifts);
        QFETCH(QString, interval);
        QFETCH(QStringList, lines);
        QFETCH(double, shortHours);
        QFETCH(double, overHours);
        Week week;
        for (int index = 0; index < positions.size(); ++index)
            week.employees.push_back({{index + 1, QStringLiteral("E%1").arg(index), positions[index]}, {}, {}});
        for (const QString &text : needs) {
            // Needs skip empty parts because a position may be followed by two blanks, as in "cook
            // 12:00"; shifts are split plainly.
            const QStringList f = text.split(' ', Qt::SkipEmptyParts);
            week.needs.push_back({0, f[0].toInt(), f[1], minutes(f[2]), minutes(f[3]), f[4].toInt()});
        }
        for (const QString &text : shifts) {
            const QStringList f = text.split(' ');
            week.shifts.push_back({0, f[0].toLongLong(), f[1].toInt(), minutes(f[2]), minutes(f[3])});
        }
        // The interval word must be one intervalFromWord knows, since its result is dereferenced.
        const Coverage coverage = computeCoverage(week, *intervalFromWord(interval));
        QCOMPARE(coverageLines(coverage), lines);
        QCOMPARE(coverage.shortHours, shortHours);
        QCOMPARE(coverage.overHours, overHours);
    }

    // A file without the new tables reads as no needs, everyone available, the
    // default rules, and reading never makes them; read-only, everything reads and
    // every save is refused.
    void defaultsAndReadOnlyFile()
    {
        // Seven default days and the default rules: at most 40 h, no minimum, shifts of 4 to 8 h,
        // 11 h of rest, 6 days, no wage.
        const QStringList defaults{"Ann: 0 0 0 0 0 0 0 rules 40 0 4 8 11 6 none",
                                   "Bo: 0 0 0 0 0 0 0 rules 40 0 4 8 11 6 none"};
        QCOMPARE(planText(db()), defaults);
        QCOMPARE(computeCoverage(loadWeek(db()), Interval::Hourly).rows.size(), std::size_t(0));
        QVERIFY(!anyPlanningTable(db()));

        const QString path = store::databasePath(m_data->folder());
        // In the first round the tables were never made. In the second, fillPlan made them. A
        // write must be refused either way.
        for (const bool withTables : {false, true}) {
            if (withTables)
                fillPlan();
            const QStringList before = planText(db());
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            // Restores write permission when the round ends, even on an early return from a failed
            // check, so the second round's fillPlan can write.
            const auto restore = qScopeGuard([&] { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
            // Reads and saves go through a connection opened while the file lacks write
            // permission.
            Connection readOnly;
            readOnly.Open(store::connectionString(m_data->folder()));
            QCOMPARE(planText(readOnly), before);
            const std::function<void()> saves[] = {
                [&] { addNeed(readOnly, {0, 0, "Cook", 60, 120, 1}); },
                [&] { addWindow(readOnly, m_bo, 2, {60, 120}); },
                [&] { saveRules(readOnly, m_bo, {}); },
                [&] { deleteNeed(readOnly, 1); },
            };
            for (const auto &save : saves) {
                const QString failure = failureOf(save);
                // Without tables, deleting need 1 may instead fail because no such need exists;
                // any other text is shown as the failure.
                QVERIFY2(failure.contains("read-only") || (!withTables && failure == "No need has the id 1."),
                         qPrintable(failure));
            }
            QCOMPARE(planText(readOnly), before);
            // Refused saves made no table, so tables exist only in the round where fillPlan made
            // them.
            QCOMPARE(anyPlanningTable(readOnly), withTables);
        }
    }

    // A value a rule forbids is refused with a message naming it, and nothing,
    // not even a table, is stored.
    void refusals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("need of nobody") << "count" << 0 << "\"0\" is no head count: a whole number from 1 to 9,999.";
        // A need from 600 to 600 minutes has no length; this row's value 1 is only its head count.
        QTest::newRow("need without length") << "need length" << 1 << "A need ends after it starts";
        QTest::newRow("window ending before it starts") << "window" << 600 << "A window of availability ends after it starts";
        // A window from 720 to 720 has no length, just as 720 to 600 ends before it starts.
        QTest::newRow("window of no length") << "window" << 720 << "A window of availability ends after it starts";
        // The defaults allow shifts of at most 8 h and at most 40 h a week, so 9 and 41 each cross
        // them.
        QTest::newRow("shortest shift longer than longest") << "min shift" << 9 << "The shortest shift (9 h) is longer than the longest (8 h).";
        QTest::newRow("minimum above maximum") << "min hours" << 41 << "The minimum hours (41 h) are above the maximum (40 h).";
        QTest::newRow("unknown employee") << "employee" << 999 << "No employee has the id 999.";
        QTest::newRow("unknown need") << "delete need" << 5 << "No need has the id 5.";
    }

    void refusals()
    {
        QFETCH(QString, what);
        QFETCH(int, value);
        QFETCH(QString, refusal);
        const QString failure = failureOf<Refusal>([&] {
            // For "count" the need runs from 600 to 660 minutes with the value as its count. For
            // "need length" it runs from 600 to 600 with count 1.
            if (what == "count" || what == "need length")
                addNeed(db(), {0, 0, "Cook", 600, what == "count" ? 660 : 600, value});
            else if (what == "window")
                addWindow(db(), m_ann, 0, {720, value});
            else if (what == "employee")
                saveRules(db(), value, {});
            else if (what == "delete need")
                deleteNeed(db(), value);
            else {
                // Only this one field differs from the defaults, so the refusal can name it alone.
                Rules rules;
                (what == "min shift" ? rules.minShiftHours : rules.minHours) = value;
                savePlan(db(), m_ann, {}, rules);
            }
        });
        QVERIFY2(failure.startsWith(refusal), qPrintable(failure));
        // Refusing comes before any table is made.
        QVERIFY(!anyPlanningTable(db()));
    }

    // Needs, availability, rules and wishes leave through needs.csv,
    // availability.csv, rules.csv and preferences.csv and come back whole; a bad
    // row of any of them imports nothing; deleting an employee takes their
    // availability, rules and wishes with them.
    void exchangeAndDelete()
    {
        fillPlan();
        addPreference(db(), {m_ann, 0, store::Preference::Kind::Avoid, minutes("06:00"), minutes("12:00")});
        addPreference(db(), {m_ann, 0, store::Preference::Kind::Prefer, minutes("17:00"), kMinutesPerDay});
        // Day 5 is Saturday. Without times, the wish covers the whole day.
        addPreference(db(), {m_bo, 5, store::Preference::Kind::Prefer});
        const QStringList wishes{"Ann: Avoid Monday 06:00-12:00", "Ann: Prefer Monday 17:00-24:00", "Bo: Prefer Saturday"};
        QCOMPARE(wishTexts(db()), wishes);
        addWindow(db(), m_bo, 4, {minutes("06:00"), minutes("10:00")});
        // The later window is added first, yet planText shows Friday's windows in order of start:
        // [120-240][360-600].
        addWindow(db(), m_bo, 4, {minutes("02:00"), minutes("04:00")});
        const QStringList plan = planText(db());
        QCOMPARE(plan[2], "Ann: 2[540-780][1020-1440] 1 0 0 0 0 0 rules 30 10 3 9 12 5 15.5");
        QCOMPARE(plan[3], "Bo: 0 0 0 0 2[120-240][360-600] 0 0 rules 40 0 4 8 11 6 none");

        const QString folder = m_data->folder() + "/csv";
        store::exportCsv(db(), folder, planningCsv());
        testsupport::ProgramFolder copy;
        // Imported into a fresh folder, the plan and the wishes must read exactly as they did
        // before export.
        store::importCsv(*copy.db, folder, planningCsv());
        QCOMPARE(planText(*copy.db), plan);
        QCOMPARE(wishTexts(*copy.db), wishes);

        const std::pair<QString, QByteArray> badRows[] = {
            {"availability.csv", "employee id,day,from,to\r\n1,Monday,,\r\n1,Monday,09:00,10:00\r\n"},
            {"rules.csv", "employee id,max hours,min hours,min shift,max shift,min rest,max days,wage\r\n2,30,31,4,8,11,6,\r\n"},
            {"needs.csv", "day,position,from,to,count\r\nMonday,Cook,09:00,10:00,0\r\n"},
            {"preferences.csv", "employee id,day,wish,from,to\r\n1,Monday,maybe,,\r\n"},
            {"preferences.csv", "employee id,day,wish,from,to\r\n1,Monday,avoid,12:00,09:00\r\n"},
        };
        const QStringList errors{"availability.csv, line 3: a day is either off or has windows, not both",
                                 "rules.csv, line 2: The minimum hours (31 h) are above the maximum (30 h).",
                                 "needs.csv, line 2: \"0\" is no head count: a whole number from 1 to 9,999.",
                                 "preferences.csv, line 2: a wish is prefer or avoid",
                                 "preferences.csv, line 2: A wish ends after it starts on the same day (12:00 AM as its end means the end of the day)."};
        // Each round replaces one file with a bad one and restores it afterwards from kept. So
        // every import meets exactly one bad file among good ones.
        for (std::size_t index = 0; index < std::size(badRows); ++index) {
            QFile file(folder + '/' + badRows[index].first);
            const QByteArray kept = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            file.close();
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(badRows[index].second);
            file.close();
            testsupport::ProgramFolder target;
            const QString failure = failureOf<store::CsvError>([&] { store::importCsv(*target.db, folder, planningCsv()); });
            QVERIFY2(failure.endsWith(errors[qsizetype(index)]), qPrintable(failure));
            // A failed import leaves the target without employees and without planning tables, so
            // nothing from any file is kept.
            QVERIFY(store::loadRoster(*target.db).empty());
            QVERIFY(!anyPlanningTable(*target.db));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(kept);
        }

        QVERIFY(store::deleteEmployee(db(), m_ann));
        // Ann's rules and availability read as defaults again, no stored rules remain, and only
        // Bo's wish is left. Both needs stay.
        QCOMPARE(loadRules(db(), m_ann), Rules{});
        QCOMPARE(loadAvailability(db(), m_ann), WeekAvailability{});
        QCOMPARE(loadAllRules(db()).size(), 0);
        QCOMPARE(wishTexts(db()), QStringList{"Bo: Prefer Saturday"});
        QCOMPARE(loadNeeds(db()).size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(TestPlanning)
#include "tst_planning.moc"
