// The day list's context menu, driven headless with scripted message boxes:
// "Copy Day To" the other six days, "Clear Day..." after asking, the
// read-only "Weekly Hours" window, "Edit Shift..." and the window's undo and redo.
#include "AppFixture.h"

#include "app/AvailabilityRulesDialog.h"
#include "app/DayListMenu.h"
#include "app/EditShiftDialog.h"
#include "app/EmployeeMenu.h"
#include "app/ProposalDialog.h"
#include "app/StaffingNeedsDialog.h"
#include "store/Preferences.h"
#include "store/Roster.h"
#include "store/ShiftSteps.h"
#include "app/WeeklyHoursDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using apptest::AppFixture;
using platform::MessageAnswer;

namespace {

// The values match the tab indices and day numbers 0 to 6. Saturday = 5 makes Sunday 6, and
// Thursday and Friday are left unnamed.
enum Day { Monday, Tuesday, Wednesday, Saturday = 5, Sunday };

// The roster with each one's availability, rules and wishes, the week and the needs,
// with every id: what undo must give back exactly.
QStringList everything(platform::db::Connection &db)
{
    // Each row is one line of text, so a test compares whole states with a single QCOMPARE of two
    // string lists.
    QStringList rows;
    for (const store::Employee &employee : store::loadRoster(db)) {
        const planning::StoredPlan plan = planning::loadStoredPlan(db, employee.id);
        QString days;
        for (const planning::DayAvailability &day : plan.availability) {
            // The availability kind is written as its enum's integer, followed by its windows, so
            // a changed kind or window changes the text.
            days += QString::number(int(day.kind));
            for (const planning::Window &window : day.windows)
                days += QStringLiteral("[%1-%2]").arg(window.from).arg(window.to);
        }
        const std::optional<planning::Rules> &rules = plan.rules;
        for (const store::Preference &wish : plan.preferences)
            days += QLatin1Char(' ') + store::preferenceText(wish);
        // The first arg fills the id; the second fills %2 to %5 with name, position, days and
        // rules. Rules read "defaults" when none are stored, and a missing wage prints as -1.
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(employee.id).arg(employee.name, employee.position, days,
            rules ? QStringLiteral("%1/%2/%3/%4").arg(rules->maxHours).arg(rules->minShiftHours).arg(rules->maxDays)
                        .arg(rules->wage.value_or(-1)) : QStringLiteral("defaults"));
    }
    for (const planning::Need &need : planning::loadNeeds(db))
        rows << QStringLiteral("need %1 %2 %3 %4-%5 x%6")
                    .arg(need.id)
                    .arg(need.day)
                    .arg(need.position)
                    .arg(need.from)
                    .arg(need.to)
                    .arg(need.count);
    // Shift ids are part of the text, so a shift put back under a new id would not compare equal
    // to the state before.
    for (int day = 0; day < store::kDays; ++day) {
        for (const store::ShiftRow &shift : store::listDay(db, day))
            rows << QStringLiteral("%1/%2 %3 %4-%5")
                        .arg(day)
                        .arg(shift.id)
                        .arg(shift.employee, shift.timeIn.toString(), shift.timeOut.toString());
    }
    return rows;
}

// Presses a key of the main window as its shortcut receives it.
void press(app::Form1 &form, const QKeySequence &keys)
{
    // Emitting activated directly skips key events, so it needs no focus or visible window. Only
    // the first matching shortcut fires.
    for (QShortcut *shortcut : form.findChildren<QShortcut *>()) {
        if (shortcut->key() == keys) {
            emit shortcut->activated();
            return;
        }
    }
    // Fails the running test when the window has no shortcut for these keys.
    QFAIL(qPrintable(QStringLiteral("no shortcut %1").arg(keys.toString())));
}

// Runs inDialog on the Edit Shift dialog while it is shown; opened from the menu,
// or by Enter on the list's selected row.
void withEditDialog(app::Form1 &form, const std::function<void(app::EditShiftDialog &)> &inDialog, bool byEnter = false)
{
    // The Enter path needs an active window with focus on the list, or the key click would not
    // reach the list's handler.
    if (byEnter) {
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.listView1()->setFocus();
    }
    // The open call does not return until the dialog closes, so the check runs from a zero timer
    // that fires inside the dialog's event loop.
    QTimer::singleShot(0, &form, [&] {
        auto *dialog = form.findChild<app::EditShiftDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        inDialog(*dialog);
        // Closes a dialog that inDialog left open, so the open call returns and the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
    if (byEnter) {
        QTest::keyClick(form.listView1(), Qt::Key_Return);
        return;
    }
    // prepare sets the menu's state for the current tab and selection before the action is
    // triggered.
    form.dayListMenu()->prepare();
    form.dayListMenu()->editAction()->trigger();
}

// Separators are actions with empty text, so they appear as "" in the list.
QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// Returns nullptr when no caption matches; triggering that result would crash the test.
QAction *action(const QMenu *menu, const QString &caption)
{
    for (QAction *candidate : menu->actions()) {
        if (candidate->text() == caption)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestDayListMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    void copyDayToTheOtherDays()
    {
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann"), bob = data.addEmployee("Bob");
        data.addShift(Monday, ann, "09:00", "17:00");
        data.addShift(Monday, bob, "06:00", "10:00");
        data.addShift(Tuesday, ann, "17:00", "20:00");
        const auto form = data.load();
        QVERIFY(form);
        app::DayListMenu &menu = *form->dayListMenu();
        QCOMPARE(form->listView1()->contextMenuPolicy(), Qt::CustomContextMenu);
        // Each "" here is a separator.
        QCOMPARE(captions(menu.menu()),
                 QStringList({"Copy Day To", "Clear Day...", "", "Weekly Hours...", "Staffing Needs...",
                              "Propose Shifts...", "Week Grid...", "", "", "Weeks...", "", "Edit Shift...", "", "Undo", "Redo"}));

        // Monday selected: its list holds shifts and the six other days are offered.
        menu.prepare();
        // Monday, the current day, is left out of its own copy targets.
        QCOMPARE(captions(menu.copyMenu()),
                 QStringList({"Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}));
        QVERIFY(menu.copyMenu()->isEnabled() && menu.clearAction()->isEnabled() && menu.hoursAction()->isEnabled());

        // Traced: Ann's Monday 09:00 to 17:00 touches her Tuesday 17:00 start, and the bounds are
        // inclusive, so it is skipped. Bob's 06:00 to 10:00 is copied and sorts first on Tuesday.
        action(menu.copyMenu(), "Tuesday")->trigger();
        QCOMPARE(data.fakes.messages.shown.size(), 1);
        const platform::MessageRequest told = data.fakes.messages.shown.front();
        QCOMPARE(told.text, QStringLiteral("1 shift copied from Monday to Tuesday, 1 skipped as overlapping. Skipped: Ann 09:00:00 AM to 05:00:00 PM."));
        QCOMPARE(told.icon, platform::MessageIcon::Information);
        QCOMPARE(told.title, platform::kAppTitle);
        QCOMPARE(data.day(Tuesday), QStringList({"Bob 06:00-10:00", "Ann 17:00-20:00"}));
        // The source day keeps both of its shifts.
        QCOMPARE(data.day(Monday).size(), 2);

        // An empty day has nothing to copy or clear; the submenu follows the tab.
        form->ssTab1()->setCurrentIndex(Wednesday);
        menu.prepare();
        QCOMPARE(captions(menu.copyMenu()),
                 QStringList({"Monday", "Tuesday", "Thursday", "Friday", "Saturday", "Sunday"}));
        // An empty day still allows Weekly Hours, since that covers the whole week.
        QVERIFY(!menu.copyMenu()->isEnabled() && !menu.clearAction()->isEnabled() && menu.hoursAction()->isEnabled());

        // A failing copy is reported under its own name and changes nothing.
        data.fakes.messages.clear();
        form->ssTab1()->setCurrentIndex(Monday);
        menu.prepare();
        // With the connection closed the copy fails, which shows the error path with its handler
        // name and line.
        form->dbConnection().Close();
        action(menu.copyMenu(), "Wednesday")->trigger();
        QCOMPARE(data.fakes.messages.errorReports().size(), 1);
        QVERIFY(data.fakes.messages.shown.front().text.contains("Form1.mnuCopyDayTo_Click at line 100"));
        // The failed copy leaves Wednesday untouched.
        QVERIFY(data.day(Wednesday).isEmpty());
    }

    void clearDayAsksFirst_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("No keeps the day") << MessageAnswer::No << 2;
        QTest::newRow("Yes clears it") << MessageAnswer::Yes << 0;
    }

    void clearDayAsksFirst()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(int, left);
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann");
        data.addShift(Tuesday, ann, "09:00", "12:00");
        data.addShift(Tuesday, ann, "13:00", "17:00");
        data.addShift(Wednesday, ann, "09:00", "12:00");
        const auto form = data.load();
        QVERIFY(form);
        form->ssTab1()->setCurrentIndex(Tuesday);
        form->dayListMenu()->prepare();
        data.fakes.messages.setNextAnswer(answer);
        form->dayListMenu()->clearAction()->trigger();

        // The question is the only box shown, and its default is No.
        QCOMPARE(data.fakes.messages.shown.size(), 1);
        const platform::MessageRequest question = data.fakes.messages.shown.front();
        QCOMPARE(question.text, QStringLiteral("Delete every shift of Tuesday?"));
        QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
        QCOMPARE(question.defaultAnswer, MessageAnswer::No);
        QCOMPARE(question.icon, platform::MessageIcon::Question);
        QCOMPARE(data.day(Tuesday).size(), left);
        // The list view is refreshed to match the table.
        QCOMPARE(form->listView1()->topLevelItemCount(), left);
        // Clearing touches only the current day.
        QCOMPARE(data.day(Wednesday).size(), 1);
    }

    // Each action of the window is one step: undone and redone by the keys and the
    // menu, and refused (database unchanged) once a change behind its back would
    // break the overlap rule or finds its rows gone.
    void undoRedo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal");
        for (const char *action : {"Add Employee", "Delete Employee", "Add Schedule", "Delete Schedule", "Edit Shift",
                                   "Copy Day To", "Clear Day", "Add Need", "Change Need", "Delete Need",
                                   "Availability and Rules", "Add Selected Shifts"})
            QTest::newRow(action) << action << QString();
        // Each row names the action and a part of the expected refusal text after a change made
        // behind the window's back.
        QTest::newRow("Add Employee, who has a shift now") << "Add Employee" << "Cy has shifts now.";
        QTest::newRow("Delete Employee, id taken") << "Delete Employee" << "Another employee has the id";
        QTest::newRow("Add Schedule, edited meanwhile") << "Add Schedule" << "was changed or deleted meanwhile.";
        QTest::newRow("Delete Schedule, place taken") << "Delete Schedule" << "Schedule already exists.";
        QTest::newRow("Edit Shift, deleted meanwhile") << "Edit Shift" << "was changed or deleted meanwhile.";
        QTest::newRow("Copy Day To, a copy deleted") << "Copy Day To" << "was changed or deleted meanwhile.";
        QTest::newRow("Clear Day, night shift before") << "Clear Day" << "Schedule already exists.";
        QTest::newRow("Change Need, deleted meanwhile") << "Change Need" << "was changed or deleted meanwhile.";
        QTest::newRow("Availability and Rules, changed meanwhile") << "Availability and Rules" << "were changed meanwhile.";
    }

    void undoRedo()
    {
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann"), bob = data.addEmployee("Bob");
        data.addShift(Monday, ann, "09:00", "17:00");
        // A night shift that runs past midnight, for the steps that check overlaps across days.
        data.addShift(Tuesday, bob, "22:00", "06:00");
        platform::db::Connection &db = *data.db;
        planning::savePlan(db, ann, {planning::DayAvailability{planning::DayAvailability::Kind::Off, {}}},
                           {30, 0, 4, 8, 11, 5, 12.5});
        planning::setPreference(db, {ann, Saturday, store::Preference::Kind::Avoid, 6 * 60, 12 * 60});
        planning::addNeed(db, {0, Monday, "Cook", 600, 840, 2});
        const auto form = data.load();
        QVERIFY(form);
        app::StaffingNeedsDialog *needs = nullptr;
        // The needs window is opened only for the need actions, so needsShown has a table to check
        // against the database.
        if (action.contains("Need")) {
            form->dayListMenu()->needsAction()->trigger();
            needs = form->findChild<app::StaffingNeedsDialog *>();
        }
        const auto selectRow = [&] { form->listView1()->topLevelItem(0)->setSelected(true); };
        // prepare refreshes the enabled state; an empty result means the action is disabled.
        const auto menuText = [&](QAction *item) {
            form->dayListMenu()->prepare();
            return item->isEnabled() ? item->text() : QString();
        };
        // The history starts empty.
        QCOMPARE(menuText(form->dayListMenu()->undoAction()), QString());
        // An older step, which a refused step must not bury.
        form->ssTab1()->setCurrentIndex(Saturday);
        apptest::pick(*form, "Bob", QTime(8, 0), QTime(9, 0));
        form->pushButton(3)->click();
        form->ssTab1()->setCurrentIndex(Monday);
        QCOMPARE(store::listDay(db, Saturday).size(), std::size_t(1));

        // Taken after the older step, so undoing the action must give back exactly this state.
        const QStringList before = everything(db);
        if (action == "Add Employee") {
            apptest::withEmployeeDialog(*form, [](app::Form2 &dialog) {
                dialog.txtName()->setText("Cy");
                dialog.txtPosition()->setText("Host");
                dialog.pushButton(4)->click();
            });
        } else if (action == "Delete Employee") {
            form->cboName()->setCurrentIndex(form->cboName()->findText("Ann"));
            data.fakes.messages.setNextAnswer(MessageAnswer::Yes);
            form->pushButton(2)->click();
        } else if (action == "Add Schedule") {
            form->ssTab1()->setCurrentIndex(Wednesday);
            apptest::pick(*form, "Ann", QTime(9, 0), QTime(17, 0));
            form->pushButton(3)->click();
        } else if (action == "Delete Schedule") {
            selectRow();
            form->pushButton(4)->click();
        } else if (action == "Edit Shift") {
            selectRow();
            withEditDialog(
                *form,
                [](app::EditShiftDialog &dialog) {
                    // The time is typed as text, so the dialog must parse "6 pm".
                    dialog.timeOut()->setCurrentText("6 pm"); // typed as a person would
                    dialog.buttons()->button(QDialogButtonBox::Ok)->click();
                },
                true);
        } else if (action == "Copy Day To") {
            // Copies the current tab, Monday, onto Wednesday.
            form->dayListMenu()->mnuCopyDayTo_Click(Wednesday);
        } else if (action == "Clear Day") {
            // Clears the current tab, Monday, after the Yes answer.
            data.fakes.messages.setNextAnswer(MessageAnswer::Yes);
            form->dayListMenu()->clearAction()->trigger();
        } else if (action == "Add Need") {
            needs->newFrom()->setText("17:00");
            needs->newTo()->setText("21:00");
            needs->addButton()->click();
        } else if (action == "Change Need") {
            needs->table()->item(0, 4)->setText("3");
        } else if (action == "Delete Need") {
            needs->table()->selectRow(0);
            needs->deleteButton()->click();
        } else if (action == "Availability and Rules") {
            QTimer::singleShot(0, form.get(), [&] {
                auto *dialog = form->findChild<app::AvailabilityRulesDialog *>();
                dialog->dayChoice(Monday)->setCurrentIndex(0);
                dialog->dayChoice(Sunday)->setCurrentIndex(1);
                dialog->hours(0)->setValue(20);
                dialog->dayWishes(Saturday)->setText("prefer");
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            form->cboName()->setCurrentIndex(form->cboName()->findText("Bob"));
            form->findChild<app::EmployeeMenu *>()->availabilityAction()->trigger();
        } else {
            planning::Proposal proposal;
            proposal.shifts = {{ann, "Ann", Wednesday, 600, 900}, {bob, "Bob", Sunday, 1320, 120}};
            // A temporary dialog is used only for its addSelected call.
            app::ProposalDialog(form->session(), planning::loadWeek(db), proposal, planning::Interval::Hourly, form.get()).addSelected();
        }
        // The open needs window follows every step.
        const auto needsShown = [&] {
            if (needs)
                QCOMPARE(needs->table()->rowCount(), int(planning::loadNeeds(db).size()));
            if (needs && !planning::loadNeeds(db).empty())
                QCOMPARE(needs->table()->item(0, 4)->text().toInt(), planning::loadNeeds(db).front().count);
        };
        const QStringList after = everything(db);
        // The action must change the data, or the undo checks would prove nothing.
        QVERIFY(after != before);
        QCOMPARE(menuText(form->dayListMenu()->undoAction()), "Undo " + action);

        // Undo and redo alternate between keys and menu, and each has to reach the same states.
        press(*form, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(everything(db), before);
        needsShown();
        QCOMPARE(menuText(form->dayListMenu()->redoAction()), "Redo " + action);
        form->dayListMenu()->redoAction()->trigger();
        QCOMPARE(everything(db), after);
        needsShown();
        QCOMPARE(menuText(form->dayListMenu()->undoAction()), "Undo " + action);
        form->dayListMenu()->undoAction()->trigger();
        QCOMPARE(everything(db), before);
        press(*form, QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(everything(db), after);
        // The redo has already been done, so this redo finds nothing left and changes nothing.
        press(*form, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)); // nothing left to redo
        QCOMPARE(everything(db), after);
        // The list view matches the current day's rows after the whole sequence.
        QCOMPARE(form->listView1()->topLevelItemCount(), int(store::listDay(db, form->ssTab1()->currentIndex()).size()));
        // Rows without a refusal end here.
        if (refusal.isEmpty())
            return;

        // Another window changes the data; the undo is refused and changes nothing.
        const auto shiftOf = [&](int day) { return store::listDay(db, day).front().id; };
        // These changes go straight to the store, not through the window, so no step is pushed and
        // the action under test stays on top.
        if (action == "Add Employee")
            data.addShift(Monday, store::loadRoster(db).back().id, "06:00", "07:00"); // Cy sorts last
        else if (action == "Delete Employee")
            db.Execute(store::sql::restoreEmployee(ann, "Zed", "Cook"));
        else if (action == "Add Schedule")
            store::editShift(db, Wednesday, shiftOf(Wednesday), std::nullopt, "10:00", "17:00");
        else if (action == "Delete Schedule")
            data.addShift(Monday, ann, "08:00", "10:00");
        else if (action == "Edit Shift" || action == "Copy Day To")
            store::deleteSchedule(db, action == "Edit Shift" ? Monday : Wednesday,
                                  shiftOf(action == "Edit Shift" ? Monday : Wednesday));
        else if (action == "Clear Day")
            data.addShift(Sunday, ann, "20:00", "10:00"); // runs into Monday's 09:00
        else if (action == "Change Need")
            planning::deleteNeed(db, planning::loadNeeds(db).front().id);
        else
            planning::saveRules(db, bob, {});
        const QStringList changed = everything(db);
        data.fakes.messages.clear();
        press(*form, QKeySequence(Qt::CTRL | Qt::Key_Z));
        // The refused undo leaves the database exactly as the outside change left it.
        QCOMPARE(everything(db), changed);
        QCOMPARE(data.fakes.messages.shown.size(), 1);
        // Exactly one box names the refused action and gives its reason.
        QVERIFY2(data.fakes.messages.shown.front().text.startsWith("Cannot undo " + action + ": "),
                 qPrintable(data.fakes.messages.shown.front().text));
        QVERIFY2(data.fakes.messages.shown.front().text.contains(refusal),
                 qPrintable(data.fakes.messages.shown.front().text));
        // The refused step is gone: the next undo takes back the older one.
        QCOMPARE(menuText(form->dayListMenu()->undoAction()), QStringLiteral("Undo Add Schedule"));
        press(*form, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(store::listDay(db, Saturday).empty());
        // The older undo succeeds without showing any message.
        QCOMPARE(data.fakes.messages.shown.size(), 1);
    }

    void weeklyHoursWindow()
    {
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann"), bob = data.addEmployee("Bob");
        // Ann works 9 hours on each of five days, 45 in all, which is over the 40-hour limit.
        for (int day = 0; day < 5; ++day)
            data.addShift(day, ann, "08:00", "17:00");
        data.addShift(Monday, bob, "22:00", "06:00");
        // Equal start and end count as zero hours.
        data.addShift(Tuesday, bob, "09:00", "09:00");
        data.addShift(Sunday, bob, "16:00", "22:00"); // on the weekend and late: it ends at 10 PM
        const auto form = data.load();
        QVERIFY(form);

        QStringList seen;
        // Three flags: the two employees and the totals row.
        bool bold[3] = {}, editable = true;
        QTimer::singleShot(0, form.get(), [&] {
            auto *dialog = form->findChild<app::WeeklyHoursDialog *>();
            QVERIFY(dialog && dialog->isVisible() && dialog->isModal());
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Weekly Hours"));
            const QTableWidget *table = dialog->table();
            editable = table->editTriggers() != QAbstractItemView::NoEditTriggers
                       || (table->item(0, 1)->flags() & Qt::ItemIsEditable);
            QStringList header;
            for (int column = 0; column < table->columnCount(); ++column)
                header << table->horizontalHeaderItem(column)->text();
            seen << header.join('|');
            for (int row = 0; row < table->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columnCount(); ++column)
                    cells << table->item(row, column)->text();
                seen << cells.join('|');
                const QTableWidgetItem *total = table->item(row, header.indexOf("Total"));
                // A total counts as marked only when it is bold and its colour differs from the
                // palette's text colour.
                bold[row] = total->font().bold() && total->foreground().color() != table->palette().text().color();
            }
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
        });
        // The trigger returns once the timer has closed the dialog.
        form->dayListMenu()->hoursAction()->trigger();

        // Bob's Monday night ends past midnight: late too. The empty shift is no burden.
        QCOMPARE(seen, QStringList({"Employee|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|Total|Weekend|Late",
                                    "Ann|9.00|9.00|9.00|9.00|9.00|0.00|0.00|45.00|0|0",
                                    "Bob|8.00|0.00|0.00|0.00|0.00|0.00|6.00|14.00|1|2",
                                    "Total|17.00|9.00|9.00|9.00|9.00|0.00|6.00|59.00|1|2"}));
        // Traced: Bob has 8 + 0 + 6 = 14 hours and stays under the limit, so only Ann's total is
        // marked and the totals row is not.
        QVERIFY(bold[0] && !bold[1] && !bold[2]);
        QVERIFY(!editable);
        // The dialog is destroyed after it closes, and it shows no message box.
        QVERIFY(!form->findChild<app::WeeklyHoursDialog *>());
        QVERIFY(data.fakes.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestDayListMenu)
#include "tst_daylistmenu.moc"
