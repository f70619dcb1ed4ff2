// The planning windows, headless with scripted message boxes: "Availability and
// Rules..." on the employee list, "Staffing Needs..." with its coverage chart on
// the day list, and "Weekly Hours..." with costs and each employee's bounds.
#include "AppFixture.h"

#include "app/AvailabilityRulesDialog.h"
#include "store/Preferences.h"
#include "app/CoverageChart.h"
#include "app/DayListMenu.h"
#include "app/EmployeeMenu.h"
#include "app/StaffingNeedsDialog.h"
#include "app/WeeklyHoursDialog.h"
#include "planstore/WeekStore.h"
#include "store/DaySet.h"
#include "tests/support/PdfFile.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using apptest::AppFixture;

namespace {

// Writes the day's kind as a number, then each window as [from-to] in stored order. The expected
// Monday below, "2[540-780][1020-1440]", shows that windows are kept sorted by start and counted
// in minutes from midnight: 9:00 AM is 9 × 60 = 540, and an end of 12:00 AM becomes 24 × 60 =
// 1440.
QString dayText(const planning::DayAvailability &day)
{
    QString text = QString::number(int(day.kind));
    for (const planning::Window &window : day.windows)
        text += QStringLiteral("[%1-%2]").arg(window.from).arg(window.to);
    return text;
}

// Runs inDialog on the modal dialog of type T that trigger opens, then closes it.
template <class T>
void inModal(app::Form1 &form, QAction *trigger, const std::function<void(T &)> &inDialog)
{
    // Set by the callback only when it reaches its end. A failed QVERIFY inside the lambda returns
    // only from the lambda, so the check after trigger() still fails the test.
    bool ran = false;
    // The zero-delay timer must be queued before trigger(), because trigger() blocks in the modal
    // dialog's own event loop and only that loop can fire the timer.
    QTimer::singleShot(0, &form, [&] {
        auto *dialog = form.findChild<T *>();
        QVERIFY(dialog && dialog->isVisible() && dialog->isModal());
        inDialog(*dialog);
        ran = true;
        // The callback may already have closed the dialog with OK. Rejecting only a visible dialog
        // ends the modal loop, so trigger() returns either way.
        if (dialog->isVisible())
            dialog->reject();
    });
    trigger->trigger();
    QVERIFY(ran);
}

} // namespace

// Qt Test runs each private slot as one test, and each *_data slot feeds its rows to the slot of
// the same name. Every test builds its own AppFixture, so no database state is shared between
// tests.
class TestPlanningWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    // OK stores the seven days and the rules at once, or says why not and stores nothing.
    void availabilityAndRules_data()
    {
        // Monday's choice is the index set on the day's combo box, and "windows" is the text typed
        // for Monday.
        QTest::addColumn<int>("choice"); // Monday: 0 whole day, 1 off, 2 windows
        QTest::addColumn<QString>("windows");
        QTest::addColumn<double>("minShift");
        QTest::addColumn<QString>("wage");
        QTest::addColumn<QString>("message"); // empty: stored
        // Mixes 24-hour and AM/PM times, and lists the later window first. The stored result comes
        // out sorted with 12:00 AM as the day's end.
        QTest::newRow("windows, one to the end of the day") << 2 << "17:00-12:00 AM, 9:00 AM-1:00 PM" << 3.0 << "15.5" << "";
        // Only the start of a refusal is compared (startsWith), so each message column holds a
        // prefix.
        QTest::newRow("a window ending before it starts") << 2 << "13:00-9:00" << 4.0 << ""
                                                          << "Monday: \"13:00-9:00\": A window of availability ends";
        QTest::newRow("no window") << 2 << "9-5" << 4.0 << "" << "Monday: \"9-5\" is no window";
        // Monday is off here, so the refusal can only come from the rules.
        QTest::newRow("rules that contradict") << 1 << "" << 9.0 << "" << "The shortest shift (9 h) is longer";
        QTest::newRow("no wage") << 0 << "" << 4.0 << "ten" << "\"ten\" is no hourly wage";
        QTest::newRow("shift below a quarter hour") << 1 << "" << 0.1 << "" << "\"0.1\" is no length of a shift in hours";
        // Checks that a wage with cents comes back from the store as the same double, both here
        // and after the second OK below.
        QTest::newRow("wage of cents, OK again") << 2 << "17:00-12:00 AM, 9:00 AM-1:00 PM" << 3.0 << "12345.67" << "";
    }

    void availabilityAndRules()
    {
        QFETCH(int, choice);
        QFETCH(QString, windows);
        QFETCH(double, minShift);
        QFETCH(QString, wage);
        QFETCH(QString, message);
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann");
        const auto form = data.load();
        QVERIFY(form);
        auto *menu = form->findChild<app::EmployeeMenu *>();
        // With no employee selected the action must be disabled. prepare() is called after each
        // selection change so that the action's state is refreshed.
        form->cboName()->setCurrentIndex(-1);
        menu->prepare();
        QVERIFY(!menu->availabilityAction()->isEnabled());
        form->cboName()->setCurrentIndex(0);
        menu->prepare();
        QVERIFY(menu->availabilityAction()->isEnabled());

        bool closed = false;
        inModal<app::AvailabilityRulesDialog>(*form, menu->availabilityAction(), [&](app::AvailabilityRulesDialog &dialog) {
            QCOMPARE(dialog.hours(0)->value(), 40.0);
            dialog.dayChoice(0)->setCurrentIndex(choice);
            dialog.dayWindows(0)->setText(windows);
            // Tuesday is always set to off, so every accepted row stores "1" for stored[1].
            dialog.dayChoice(1)->setCurrentIndex(1);
            dialog.hours(2)->setValue(minShift);
            dialog.wage()->setText(wage);
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            // Records whether OK closed the dialog, which happens only when the input is accepted.
            closed = !dialog.isVisible();
        });
        const auto &shown = data.fakes.messages.shown;
        QCOMPARE(closed, message.isEmpty());
        // A refusal shows exactly one message, and an acceptance shows none.
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        const planning::WeekAvailability stored = planning::loadAvailability(*data.db, ann);
        const planning::Rules rules = planning::loadRules(*data.db, ann);
        if (!message.isEmpty()) {
            QVERIFY2(shown.front().text.startsWith(message), qPrintable(shown.front().text));
            // All or nothing: a refused OK leaves both the availability and the rules at their
            // default-constructed values.
            QCOMPARE(stored, planning::WeekAvailability{});
            QCOMPARE(rules, planning::Rules{});
            return;
        }
        QCOMPARE(dayText(stored[0]), QStringLiteral("2[540-780][1020-1440]"));
        QCOMPARE(dayText(stored[1]), QStringLiteral("1"));
        QCOMPARE(rules.minShiftHours, 3.0);
        QCOMPARE(rules.wage, std::optional<double>(wage.toDouble()));
        // OK again without a change keeps every value exactly.
        inModal<app::AvailabilityRulesDialog>(*form, menu->availabilityAction(), [&](app::AvailabilityRulesDialog &dialog) {
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(planning::loadRules(*data.db, ann), rules);
    }

    // Each day's wishes, laid in the order typed, go with the rest of OK into one undo step.
    void preferencesColumn_data()
    {
        QTest::addColumn<QString>("typed"); // Tuesday's
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("message"); // empty: stored
        // The wishes are laid in order: "Prefer" covers the whole day, then "avoid 6:00 AM-12:00
        // PM" overrides its middle. That splits the preference into 00:00-06:00 and 12:00-24:00
        // around the avoided span.
        QTest::newRow("a later wish over an earlier") << "Prefer, avoid 6:00 AM-12:00 PM"
            << QStringList{"Prefer Tuesday 00:00-06:00", "Avoid Tuesday 06:00-12:00", "Prefer Tuesday 12:00-24:00"} << "";
        QTest::newRow("no wish") << "maybe" << QStringList{} << "Tuesday: \"maybe\" is no wish";
    }

    void preferencesColumn()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, stored);
        QFETCH(QString, message);
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann");
        const auto form = data.load();
        QVERIFY(form);
        form->cboName()->setCurrentIndex(0);
        inModal<app::AvailabilityRulesDialog>(*form, form->findChild<app::EmployeeMenu *>()->availabilityAction(),
                                              [&](app::AvailabilityRulesDialog &dialog) {
            dialog.dayWishes(1)->setText(typed);
            dialog.hours(0)->setValue(30);
            dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        // All message texts are joined, so an unexpected second message also breaks the startsWith
        // check.
        const QString told = data.fakes.messages.texts().join("");
        QVERIFY2(message.isEmpty() ? told.isEmpty() : told.startsWith(message), qPrintable(told));
        QStringList texts;
        for (const store::Preference &wish : store::readPreferences(*data.db, ann))
            texts << store::preferenceText(wish);
        QCOMPARE(texts, stored);
        QCOMPARE(planning::loadRules(*data.db, ann).maxHours, message.isEmpty() ? 30.0 : 40.0);
        // prepare() refreshes the menu before undo is triggered. One undo must clear the rules and
        // the wishes together, which proves that OK stored them as a single step.
        form->dayListMenu()->prepare();
        form->dayListMenu()->undoAction()->trigger(); // the rules and the wishes together
        QCOMPARE(planning::loadStoredPlan(*data.db, ann), planning::StoredPlan{});
    }

    // The needs table adds, changes and deletes needs; the chart follows needs and
    // shifts while the window stays open beside the main window.
    void staffingNeedsFollowChanges()
    {
        AppFixture data;
        data.addEmployee("Ann");
        const auto form = data.load();
        QVERIFY(form);
        // The needs window is modeless: trigger() returns at once and the dialog stays open, so
        // the test drives it and the main window directly.
        form->dayListMenu()->needsAction()->trigger();
        auto *dialog = form->findChild<app::StaffingNeedsDialog *>();
        QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
        // Collects the second line of the text of each chart cell that has a need or staffing, row
        // by row and slot by slot. Empty cells are skipped, so each list entry is one active slot.
        const auto chartLines = [&] {
            QStringList lines;
            const planning::Coverage &coverage = dialog->chart()->coverage();
            for (std::size_t row = 0; row < coverage.rows.size(); ++row)
                for (int slot = 0; slot < coverage.slotsPerDay; ++slot)
                    if (coverage.rows[row].need[std::size_t(slot)] || coverage.rows[row].staffed[std::size_t(slot)])
                        lines << dialog->chart()->cellText(row, slot).section('\n', 1);
            return lines;
        };

        QCOMPARE(dialog->newPosition()->currentText(), QStringLiteral("Cook"));
        // The need runs from 11:00 to 1:00 PM with 2 heads. That fills two hourly cells, slots 11
        // and 12, each short by 2.
        dialog->newFrom()->setText("11:00");
        dialog->newTo()->setText("1:00 PM");
        dialog->newCount()->setValue(2);
        dialog->addButton()->click();
        QCOMPARE(dialog->table()->rowCount(), 1);
        QCOMPARE(chartLines(), QStringList(2, "need 2, staffed 0, short 2, over 0"));

        // Adds Ann 11:00-12:00 through the main window's button. The open chart updates at once:
        // slot 11 has 1 staffed and 1 short, while slot 12 stays 2 short.
        apptest::pick(*form, "Ann", QTime(11, 0), QTime(12, 0));
        form->pushButton(3)->click();
        QCOMPARE(chartLines(), QStringList({"need 2, staffed 1, short 1, over 0", "need 2, staffed 0, short 2, over 0"}));

        // Editing the count cell (column 4) to 0 is refused with one message, and the cell goes
        // back to its stored 2.
        dialog->table()->item(0, 4)->setText("0");
        QCOMPARE(data.fakes.messages.shown.size(), 1);
        QCOMPARE(data.fakes.messages.shown.front().text, QStringLiteral("\"0\" is no head count: a whole number from 1 to 9,999."));
        QCOMPARE(dialog->table()->item(0, 4)->text(), QStringLiteral("2"));
        // A valid count is stored as soon as the cell changes, without any other confirmation.
        dialog->table()->item(0, 4)->setText("1");
        QCOMPARE(planning::loadNeeds(*data.db).front().count, 1);

        // Red where short, green where met, in the painted chart.
        QImage picture = dialog->chart()->grab().toImage();
        // Scans the grabbed image column by column for the first pixel inside the slot's cell,
        // then samples 2 pixels further in so as to miss the cell's border. A default QColor means
        // the slot was not found.
        const auto colourAt = [&](int slot) { // a little inside the cell's top left corner
            for (int x = 0; x < picture.width(); ++x)
                for (int y = 0; y < picture.height(); ++y)
                    if (const auto cell = dialog->chart()->cellAt(QPoint(x, y)); cell && cell->second == slot)
                        return picture.pixelColor(x + 2, y + 2);
            return QColor();
        };
        // With the count now 1, slot 11 (1 needed, 1 staffed) is painted as met and slot 12 (1
        // needed, 0 staffed) as short.
        QCOMPARE(colourAt(11), app::CoverageChart::cellColour(1, 1, true));
        QCOMPARE(colourAt(12), app::CoverageChart::cellColour(1, 0, true));
        // The short colour depends on how large the shortfall is: one missing head and three
        // missing heads are painted differently.
        QVERIFY(app::CoverageChart::cellColour(1, 0, true) != app::CoverageChart::cellColour(3, 0, true));

        dialog->table()->selectRow(0);
        // Deleting the selected row removes the need from the database as well as from the table.
        dialog->deleteButton()->click();
        QCOMPARE(dialog->table()->rowCount(), 0);
        QVERIFY(planning::loadNeeds(*data.db).empty());
        // Staffed where no need is set: neutral, and not counted as over.
        QCOMPARE(chartLines(), QStringList{"no need, staffed 1"});
        QCOMPARE(dialog->chart()->coverage().overHours, 0.0);
        picture = dialog->chart()->grab().toImage();
        const QColor neutral = app::CoverageChart::cellColour(0, 1, false);
        QCOMPARE(colourAt(11), neutral);
        for (const auto &[need, staffed] : {std::pair{1, 2}, {1, 1}, {1, 0}})
            QVERIFY(neutral != app::CoverageChart::cellColour(need, staffed, true));
        // The first line of a cell's text names the day, the position and the slot's span, with
        // times in the platform's short format.
        QVERIFY(dialog->chart()->cellText(0, 11).startsWith(
            "Monday, Cook, " + platform::shortTimeText(QTime(11, 0)) + " to " + platform::shortTimeText(QTime(12, 0))));
        // Still only the one refusal from the count edit; none of the later steps shows a message.
        QCOMPARE(data.fakes.messages.shown.size(), 1);
    }

    // The add row over several days, and a day's needs copied to others: each one undo step.
    void needsOverSeveralDays_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("copyFrom"); // -1: no copy
        QTest::addColumn<QString>("copyTo");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("undone");
        // Day texts accept full names, case-insensitive abbreviations, ranges, named groups and
        // comma-separated lists. Needs are listed in day order whatever order the days were typed
        // in.
        QTest::newRow("one day") << "Tuesday" << -1 << "" << QList<int>{1} << QList<int>{};
        QTest::newRow("a range") << "mon-wed" << -1 << "" << QList<int>{0, 1, 2} << QList<int>{};
        QTest::newRow("the weekend") << "Weekend" << -1 << "" << QList<int>{5, 6} << QList<int>{};
        // "sat-mon" wraps past Sunday to Monday; together with "thu" this gives 0, 3, 5, 6.
        QTest::newRow("a list over Sunday") << "sat-mon,thu" << -1 << "" << QList<int>{0, 3, 5, 6} << QList<int>{};
        // An unreadable day text stores nothing and shows one message.
        QTest::newRow("no day") << "funday" << -1 << "" << QList<int>{} << QList<int>{};
        // The add and the copy are separate undo steps: one undo removes only the copies and
        // leaves the source day's need.
        QTest::newRow("copied to the weekdays") << "Monday" << 0 << "weekdays" << QList<int>{0, 1, 2, 3, 4} << QList<int>{0};
        QTest::newRow("copied to every other day") << "Friday" << 4 << "all" << QList<int>{0, 1, 2, 3, 4, 5, 6}
                                                   << QList<int>{4};
    }

    void needsOverSeveralDays()
    {
        QFETCH(QString, days);
        QFETCH(int, copyFrom);
        QFETCH(QString, copyTo);
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, undone);
        AppFixture data;
        data.addEmployee("Ann");
        const auto form = data.load();
        QVERIFY(form);
        form->dayListMenu()->needsAction()->trigger();
        auto *dialog = form->findChild<app::StaffingNeedsDialog *>();
        QVERIFY(dialog);
        const auto neededDays = [&] {
            QList<int> found;
            for (const planning::Need &need : planning::loadNeeds(*data.db))
                found << need.day;
            return found;
        };
        // The day box is edited as text, so any day text from the data rows reaches the add button
        // unchanged.
        dialog->newDay()->setCurrentText(days);
        dialog->newFrom()->setText("9:00");
        dialog->newTo()->setText("5:00 PM");
        dialog->addButton()->click();
        if (copyFrom >= 0)
            dialog->copyDayNeeds(copyFrom, *store::daysFromText(copyTo));
        QCOMPARE(neededDays(), stored);
        // The table shows one row per stored need.
        QCOMPARE(dialog->table()->rowCount(), stored.size());
        QCOMPARE(data.fakes.messages.shown.size(), stored.isEmpty() ? 1 : 0);
        // A single undo reverts only the last step: the add for rows without a copy, and otherwise
        // the copy.
        form->mnuUndo_Click();
        QCOMPARE(neededDays(), undone);
    }

    // Costs where wages are set; marks outside each employee's own bounds.
    void weeklyHoursWithRules()
    {
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann"), bo = data.addEmployee("Bo");
        data.addShift(0, ann, "08:00", "17:00");
        data.addShift(0, bo, "08:00", "12:30");
        // Ann has wage 12.5 and first bound 8: her 08:00-17:00 shift is 9 h, which is marked "over
        // 8 h" and costs 9 × 12.5 = 112.50. Bo has no wage and second bound 5: his 4.5 h is marked
        // "under 5 h" and has no cost.
        planning::saveRules(*data.db, ann, {8, 0, 4, 9, 11, 6, 12.5});
        planning::saveRules(*data.db, bo, {40, 5, 4, 8, 11, 6, std::nullopt});
        const auto form = data.load();
        QVERIFY(form);
        QStringList seen;
        inModal<app::WeeklyHoursDialog>(*form, form->dayListMenu()->hoursAction(), [&](app::WeeklyHoursDialog &dialog) {
            const QTableWidget *table = dialog.table();
            // Column 8 holds the week's total hours and column 9 the cost.
            QCOMPARE(table->horizontalHeaderItem(9)->text(), QStringLiteral("Cost"));
            for (int row = 0; row < table->rowCount(); ++row)
                seen << table->item(row, 8)->text() + ' ' + table->item(row, 8)->toolTip() + '|'
                            + (table->item(row, 9) ? table->item(row, 9)->text() : QString());
            // Only Ann has a wage, so the total cost is her 112.50 alone.
            QVERIFY(dialog.findChild<QLabel *>()->text().endsWith("Total cost: 112.50."));
            // The totals stay in view under the rows; the table goes out as CSV and on paper.
            const int sumRow = table->rowCount() - 1;
            QVERIFY(table->isRowHidden(sumRow));
            QCOMPARE(dialog.totals()->item(0, 8)->text(), QStringLiteral("13.50"));
            const QString saved = data.folder() + QStringLiteral("/week hours");
            // The faked file dialog returns a name without an extension, and the export writes it
            // with ".csv" appended.
            data.fakes.fileDialogs.setNextFileName(saved);
            dialog.exportCsv();
            QFile csv(saved + QStringLiteral(".csv"));
            QVERIFY(csv.open(QIODevice::ReadOnly));
            // Lines end in CRLF, so splitting on '\n' leaves a trailing '\r' on each line. Only
            // the header and Ann's row are compared.
            QCOMPARE(csv.readAll().split('\n').mid(0, 2),
                     (QList<QByteArray>{"id,name,monday,tuesday,wednesday,thursday,friday,saturday,sunday,total,cost\r",
                                        QByteArray::number(ann) + ",Ann,9.00,0.00,0.00,0.00,0.00,0.00,0.00,9.00,112.50\r"}));
            const QString printed = data.folder() + QStringLiteral("/hours.pdf");
            // The faked print dialog writes to a PDF file and records the file name it was
            // offered: "Weekly Hours.pdf" in the data folder.
            data.fakes.printDialogs.setNextOutputFile(printed);
            dialog.print();
            QCOMPARE(data.fakes.printDialogs.suggestions, QStringList{QDir(data.folder()).filePath("Weekly Hours.pdf")});
            const testsupport::PdfFile pdf = testsupport::readPdf(printed);
            for (const char *text : {"Weekly Hours", "Ann", "Bo", "112.50", "13.50"})
                QVERIFY2(pdf.text.contains(QLatin1String(text)), text);
        });
        // Three rows in table order: Ann, Bo, then the sum row, which has no tooltip and no cost.
        QCOMPARE(seen, QStringList({"9.00 This week: over 8 h|112.50", "4.50 This week: under 5 h|", "13.50 |"}));
    }

    // The picture of the README: the demo week with a few needs, drawn offscreen
    // into the file SHIFTSCHED_COVERAGE_PICTURE names.
    void coverageChartPicture()
    {
        // Draws a picture only when the variable names a file; otherwise the test is skipped.
        const QString path = qEnvironmentVariable("SHIFTSCHED_COVERAGE_PICTURE");
        if (path.isEmpty())
            QSKIP("SHIFTSCHED_COVERAGE_PICTURE names no file to draw into");
        testsupport::ProgramFolder demo(false);
        store::createDatabase(store::databasePath(demo.folder()), true);
        platform::db::Connection db;
        db.Open(store::connectionString(demo.folder()));
        // Each entry is day, position, start hour, end hour and head count. The hours are
        // multiplied by 60 when the needs are added.
        const std::tuple<int, const char *, int, int, int> needs[] = {
            {0, "Cook", 6, 14, 2}, {0, "Server", 11, 14, 2}, {0, "Server", 17, 22, 2}, {0, "Cashier", 9, 17, 1},
            {1, "Cook", 6, 14, 1}, {1, "Server", 11, 15, 2}, {1, "Host", 17, 22, 1},   {2, "Cook", 15, 23, 1},
            {2, "Server", 17, 22, 3}, {2, "Dishwasher", 17, 23, 1}};
        for (const auto &[day, position, from, to, count] : needs)
            planning::addNeed(db, {0, day, position, from * 60, to * 60, count});
        planning::Week week = planning::loadWeek(db);
        // Keeps only Monday to Wednesday, the days the needs above cover.
        std::erase_if(week.shifts, [](const planning::WeekShift &shift) { return shift.day > 2; });
        app::CoverageChart chart;
        chart.setCoverage(planning::computeCoverage(week, planning::Interval::HalfHour));
        // The chart is never shown. Resizing it to its size hint gives grab() a size to draw at
        // offscreen.
        chart.resize(chart.sizeHint());
        QVERIFY(chart.grab().save(path, "PNG"));
    }
};

// Builds the application object and runs every private slot of the test class.
QTEST_MAIN(TestPlanningWindows)
#include "tst_planningwindows.moc"
