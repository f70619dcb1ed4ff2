// The roster, shift entry and the day lists, driven through the main window and
// the employee dialog with scripted message boxes.
#include "AppFixture.h"

#include "app/Form2.h"
#include "platform/TimeText.h"
#include "store/EmptyShift.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

using apptest::AppFixture;
using apptest::pick;
using apptest::withEmployeeDialog;
using platform::MessageAnswer;

namespace {

// Indices match the day tabs and the day numbers the fixture uses, Monday being 0.
enum Day { Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

// Joins columns 1 to 3 of each top-level row with '|'. Column 0 is left out of the comparison.
QStringList rows(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        texts << item->text(1) + '|' + item->text(2) + '|' + item->text(3);
    }
    return texts;
}

// Builds the same text as rows() for one shift, using the platform's long time format so that
// expected rows follow the locale.
QString row(QTime in, QTime out, const QString &name)
{
    return platform::longTimeText(in) + '|' + platform::longTimeText(out) + '|' + name;
}

} // namespace

class TestRoster : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    // "Bob" is added a second time. The list then holds two "Bob" entries, and the new selection
    // goes to the first one with that name.
    void addEmployeeSelectsTheFirstEntryWithTheSavedName()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Bob"), QStringLiteral("Cook"));
        fixture.addEmployee(QStringLiteral("amy"));
        auto form = fixture.load();
        QVERIFY(form);
        form->cboName()->setCurrentIndex(0);

        withEmployeeDialog(*form, [](app::Form2 &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Employee"));
            // The dialog has a fixed size. Its background and its labels use the button face
            // colour.
            QCOMPARE(dialog.size(), QSize(304, 107));
            QVERIFY(dialog.isModal());
            QVERIFY(dialog.txtName()->text().isEmpty());
            const QColor buttonFace = dialog.palette().color(QPalette::Button);
            QCOMPARE(dialog.palette().color(QPalette::Window), buttonFace);
            QCOMPARE(dialog.label1(0)->text(), QStringLiteral("Position:"));
            QCOMPARE(dialog.label1(1)->palette().color(QPalette::Window), buttonFace);
            dialog.txtName()->setText(QStringLiteral("Bob"));
            dialog.txtPosition()->setText(QStringLiteral(" Waiter "));
            // Return in the position field presses Save, which closes the dialog.
            QTest::keyClick(dialog.txtPosition(), Qt::Key_Return); // Enter presses Save
        });
        QCOMPARE(form->cboName()->count(), 3);
        QCOMPARE(form->cboName()->itemText(1), QStringLiteral("Bob"));
        QCOMPARE(form->cboName()->itemText(2), QStringLiteral("Bob"));
        QCOMPARE(form->cboName()->currentIndex(), 1);
        // The selected index is kept in the settings as text.
        QCOMPARE(fixture.fakes.settings.values.value(app::kKeyName), QStringLiteral("1"));
        QCOMPARE(form->employeeIds().size(), 3);
        const auto roster = store::loadRoster(*fixture.db);
        // The position is stored exactly as typed, surrounding spaces included.
        QVERIFY(roster[1].position == " Waiter " || roster[2].position == " Waiter "); // stored as typed
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
    }

    void saveWithAnEmptyFieldSaysWhatIsMissingAndApostrophesAreSaved()
    {
        AppFixture fixture;
        auto form = fixture.load();
        QVERIFY(form);
        withEmployeeDialog(*form, [](app::Form2 &dialog) {
            dialog.txtName()->setText(QStringLiteral("Ann"));
            // With only the name filled in, Save shows a message and leaves the dialog open.
            dialog.pushButton(4)->click();
            QVERIFY(dialog.isVisible());
        });
        withEmployeeDialog(*form, [](app::Form2 &dialog) {
            // Each showing starts with empty fields, so this save lacks the name.
            QVERIFY(dialog.txtName()->text().isEmpty()); // nothing kept between showings
            dialog.txtPosition()->setText(QStringLiteral("Cook"));
            dialog.pushButton(4)->click();
            QVERIFY(dialog.isVisible());
        });
        QCOMPARE(form->cboName()->count(), 0);
        // The messages come in the order of the two saves: first the missing position, then the
        // missing name.
        QCOMPARE(fixture.fakes.messages.texts(),
                 (QStringList{"Enter the employee's position (Cook, Server, ...).", "Enter the employee's name."}));
        fixture.fakes.messages.clear();

        withEmployeeDialog(*form, [](app::Form2 &dialog) {
            // Apostrophes in the name and the position are stored and shown unchanged.
            dialog.txtName()->setText(QStringLiteral("O'Brien"));
            dialog.txtPosition()->setText(QStringLiteral("Chef's aide"));
            dialog.pushButton(4)->click();
        });
        QCOMPARE(form->cboName()->currentText(), QStringLiteral("O'Brien"));
        QCOMPARE(store::loadRoster(*fixture.db).front().position, QStringLiteral("Chef's aide"));
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
    }

    // A text a sheet cell cannot hold is refused with a message; the dialog stays
    // open with the text, so nothing typed is lost or cut.
    void saveRefusesTextsLongerThanACell_data()
    {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("positionLength");
        QTest::addColumn<QString>("message");
        // 32,767 characters is the largest length accepted. The refusals print both counts with
        // thousands separators.
        QTest::newRow("both fit") << 32767 << 32767 << "";
        QTest::newRow("name too long")
            << 32768 << 4 << "The name is too long: it has 32,768 characters, and a cell of the schedule holds at most 32,767.";
        QTest::newRow("position too long")
            << 3 << 50000 << "The position is too long: it has 50,000 characters, and a cell of the schedule holds at most 32,767.";
    }

    void saveRefusesTextsLongerThanACell()
    {
        QFETCH(int, nameLength);
        QFETCH(int, positionLength);
        QFETCH(QString, message);
        AppFixture fixture;
        auto form = fixture.load();
        QVERIFY(form);
        const QString name(nameLength, QLatin1Char('n')), position(positionLength, QLatin1Char('p'));
        withEmployeeDialog(*form, [&](app::Form2 &dialog) {
            dialog.txtName()->setText(name);
            dialog.txtPosition()->setText(position);
            dialog.pushButton(4)->click();
            // The dialog stays open only when the save is refused.
            QCOMPARE(dialog.isVisible(), !message.isEmpty());
            // Neither text is cut, whether the save was accepted or refused.
            QCOMPARE(dialog.txtName()->text().size(), nameLength);
            QCOMPARE(dialog.txtPosition()->text().size(), positionLength);
        });
        QCOMPARE(form->cboName()->count(), message.isEmpty() ? 1 : 0);
        QCOMPARE(fixture.fakes.messages.shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(fixture.fakes.messages.shown.front().text, message);
            QCOMPARE(fixture.fakes.messages.shown.front().title, platform::kAppTitle);
        }
    }

    void deleteEmployeeAsksAndNoKeepsEverything()
    {
        AppFixture fixture;
        const qint64 ann = fixture.addEmployee(QStringLiteral("Ann"));
        fixture.addShift(Monday, ann, "09:00", "17:00");
        // A stored index of -1 makes the form open with no employee selected.
        fixture.fakes.settings.values.insert(app::kKeyName, QStringLiteral("-1"));
        auto form = fixture.load();
        QVERIFY(form);
        QCOMPARE(form->cboName()->currentIndex(), -1);

        // With nothing selected, delete neither asks nor changes anything.
        form->pushButton(2)->click(); // nothing selected: no question, no change
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
        QCOMPARE(form->cboName()->count(), 1);

        form->cboName()->setCurrentIndex(0);
        // The next question is answered No. Ann, her selection and her Monday shift must all stay.
        fixture.fakes.messages.setNextAnswer(MessageAnswer::No);
        form->pushButton(2)->click();
        QCOMPARE(fixture.fakes.messages.shown.size(), 1);
        const platform::MessageRequest &question = fixture.fakes.messages.shown.first();
        QCOMPARE(question.text, QStringLiteral("Are you sure you want to delete Ann?"));
        QCOMPARE(question.icon, platform::MessageIcon::Question);
        QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
        QCOMPARE(question.title, platform::kAppTitle);
        QCOMPARE(form->cboName()->count(), 1);
        QCOMPARE(form->cboName()->currentIndex(), 0);
        QCOMPARE(fixture.day(Monday), QStringList{"Ann 09:00-17:00"});
    }

    void deleteEmployeeRemovesTheShiftsOfEveryDay()
    {
        AppFixture fixture;
        const qint64 ann = fixture.addEmployee(QStringLiteral("Ann"));
        const qint64 bea = fixture.addEmployee(QStringLiteral("Bea"));
        for (int day = Monday; day <= Sunday; ++day) {
            fixture.addShift(day, ann, "08:00", "12:00");
            fixture.addShift(day, bea, "10:00", "14:00");
        }
        auto form = fixture.load();
        QVERIFY(form);
        form->ssTab1()->setCurrentIndex(Wednesday);
        QCOMPARE(form->listView1()->topLevelItemCount(), 2);
        // The first employee is selected at load.
        QCOMPARE(form->cboName()->currentText(), QStringLiteral("Ann"));

        fixture.fakes.messages.setNextAnswer(MessageAnswer::Yes);
        form->pushButton(2)->click();
        // Deleting shows only the question: the deletion raises no error report.
        QCOMPARE(fixture.fakes.messages.shown.size(), 1); // the question, no error report
        // Ann's shifts are removed from all seven days, not only from the open Wednesday tab.
        for (int day = Monday; day <= Sunday; ++day)
            QCOMPARE(fixture.day(day), QStringList{"Bea 10:00-14:00"});
        QCOMPARE(form->cboName()->count(), 1);
        // After the delete no employee is selected, so the later Add finds none.
        QCOMPARE(form->cboName()->currentIndex(), -1);
        QCOMPARE(form->employeeIds(), QList<qint64>{bea});
        QCOMPARE(rows(form->listView1()), QStringList{row(QTime(10, 0), QTime(14, 0), "Bea")});

        // With no employee selected, Add Schedule asks for one in plain words and adds nothing.
        form->cboTimeIn()->setCurrentIndex(1);
        form->cboTimeOut()->setCurrentIndex(2);
        fixture.fakes.messages.clear();
        form->pushButton(3)->click();
        QCOMPARE(fixture.fakes.messages.texts(), QStringList{"Select the employee who works the shift."});
        QVERIFY(fixture.fakes.messages.errorReports().isEmpty());
        QCOMPARE(fixture.day(Wednesday), QStringList{"Bea 10:00-14:00"});
    }

    void addScheduleRules()
    {
        AppFixture fixture;
        const qint64 ann = fixture.addEmployee(QStringLiteral("Ann"));
        fixture.addEmployee(QStringLiteral("Bea"));
        fixture.addShift(Monday, ann, "09:00", "10:00");
        auto form = fixture.load();
        QVERIFY(form);

        // A missing time: the reminder, with what to pick, and nothing else.
        form->cboTimeIn()->setCurrentIndex(3);
        form->pushButton(3)->click();
        QCOMPARE(fixture.fakes.messages.texts(), QStringList{"You forgot to select schedule.\nPick a time out in the time lists."});
        QCOMPARE(fixture.fakes.messages.shown.first().icon, platform::MessageIcon::Warning);
        QCOMPARE(fixture.fakes.messages.shown.first().title, platform::kAppTitle);
        fixture.fakes.messages.clear();

        // Back to back with Ann's shift: refused; Bea's identical shift: accepted.
        pick(*form, "Ann", QTime(10, 0), QTime(11, 0));
        form->pushButton(3)->click();
        QCOMPARE(fixture.fakes.messages.texts(),
                 QStringList{"Schedule already exists. \nAnn already works Monday " + platform::shortTimeText(QTime(9, 0))
                             + " to " + platform::shortTimeText(QTime(10, 0)) + "."});
        QCOMPARE(fixture.fakes.messages.shown.first().title, QStringLiteral("Cannot add anymore"));
        QCOMPARE(fixture.fakes.messages.shown.first().icon, platform::MessageIcon::Warning);
        QCOMPARE(fixture.day(Monday), QStringList{"Ann 09:00-10:00"});
        fixture.fakes.messages.clear();

        // The same hours for Bea are accepted, because shifts are only checked against the same
        // employee's shifts.
        pick(*form, "Bea", QTime(9, 0), QTime(10, 0));
        form->pushButton(3)->click();
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
        QCOMPARE(fixture.day(Monday), (QStringList{"Ann 09:00-10:00", "Bea 09:00-10:00"}));

        // The same shift on Tuesday takes a second click with that tab; the picks stay.
        form->ssTab1()->setCurrentIndex(Tuesday);
        QCOMPARE(form->cboName()->currentText(), QStringLiteral("Bea"));
        QCOMPARE(form->cboTimeIn()->currentText(), platform::timeListText(QTime(9, 0)));
        form->pushButton(3)->click();
        QCOMPARE(fixture.day(Tuesday), QStringList{"Bea 09:00-10:00"});
        QCOMPARE(rows(form->listView1()), QStringList{row(QTime(9, 0), QTime(10, 0), "Bea")});

        // A time out before the time in is stored as picked.
        pick(*form, "Ann", QTime(22, 0), QTime(6, 0));
        form->pushButton(3)->click();
        QCOMPARE(fixture.day(Tuesday), (QStringList{"Bea 09:00-10:00", "Ann 22:00-06:00"}));
        QVERIFY(fixture.fakes.messages.shown.isEmpty());

        // Equal times last nothing: refused. A clash with a night shift names the day it runs into.
        pick(*form, "Ann", QTime(9, 0), QTime(9, 0));
        form->pushButton(3)->click();
        pick(*form, "Ann", QTime(23, 0), QTime(1, 0));
        form->pushButton(3)->click();
        QCOMPARE(fixture.fakes.messages.texts(),
                 (QStringList{store::kEmptyShiftRefusal, "Schedule already exists. \nAnn already works Tuesday "
                                                             + platform::shortTimeText(QTime(22, 0)) + " to "
                                                             + platform::shortTimeText(QTime(6, 0)) + " (into Wednesday)."}));
        QCOMPARE(fixture.day(Tuesday), (QStringList{"Bea 09:00-10:00", "Ann 22:00-06:00"}));
    }

    // Another window or a script deleted the employee meanwhile: the shift is
    // refused through the error report, and nothing is stored for nobody.
    void addScheduleForAnEmployeeDeletedElsewhere()
    {
        AppFixture fixture;
        const qint64 ann = fixture.addEmployee(QStringLiteral("Ann"));
        auto form = fixture.load();
        QVERIFY(form);
        // The employee is deleted through the store after the form has loaded, so the name list
        // still offers Ann.
        QVERIFY(store::deleteEmployee(*fixture.db, ann));
        pick(*form, "Ann", QTime(9, 0), QTime(10, 0));
        form->pushButton(3)->click();
        const auto reports = fixture.fakes.messages.errorReports();
        QCOMPARE(reports.size(), 1);
        // The report is an error report, not a plain message. It starts with the missing id and
        // names the handler it came from.
        QVERIFY(reports.first().text.startsWith(QStringLiteral("No employee has the id %1.").arg(ann)));
        QVERIFY(reports.first().text.contains(QStringLiteral("Form1.PushButton3_Click at line 100")));
        QVERIFY(fixture.day(Monday).isEmpty());
    }

    // A database the program may not write (file or folder) shows its roster and
    // shifts; each change is reported once and changes nothing.
    void aReadOnlyDatabaseReportsOnlyChanges_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }

    void aReadOnlyDatabaseReportsOnlyChanges()
    {
        QFETCH(bool, folder);
        AppFixture fixture;
        const qint64 ann = fixture.addEmployee(QStringLiteral("Ann"));
        fixture.addShift(Monday, ann, "09:00", "10:00");
        // Either the database file or its folder loses write permission.
        const QString path = folder ? fixture.folder() : store::databasePath(fixture.folder());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Restores write permission when the test ends, even after a failed check.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        auto form = fixture.load();
        QVERIFY(form);
        // Reading works: the roster and Monday's shift load without any message.
        QCOMPARE(form->cboName()->currentText(), QStringLiteral("Ann"));
        QCOMPARE(rows(form->listView1()), QStringList{row(QTime(9, 0), QTime(10, 0), "Ann")});
        QVERIFY(fixture.fakes.messages.shown.isEmpty());

        pick(*form, "Ann", QTime(11, 0), QTime(12, 0));
        form->pushButton(3)->click();
        fixture.fakes.messages.setNextAnswer(MessageAnswer::Yes);
        // The deletion is confirmed with Yes, so it reaches the store. Together with the Add, this
        // gives two write attempts and so two error reports.
        form->pushButton(2)->click();
        const auto reports = fixture.fakes.messages.errorReports();
        QCOMPARE(reports.size(), 2);
        for (const auto &report : reports)
            QVERIFY2(report.text.contains(QStringLiteral("is read-only")), qPrintable(report.text));
        QCOMPARE(fixture.day(Monday), QStringList{"Ann 09:00-10:00"});
        QCOMPARE(form->cboName()->count(), 1);
    }

    void quarterHourShiftIsStoredExactly()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Ann"));
        auto form = fixture.load();
        QVERIFY(form);
        // After this click the time lists offer 9:15.
        form->option(5)->click();
        form->ssTab1()->setCurrentIndex(Friday);
        pick(*form, "Ann", QTime(9, 15), QTime(10, 45));
        // The time list shows seconds and takes its day-half suffix from the platform's text for
        // 9:00, so the expectation follows the locale.
        QCOMPARE(form->cboTimeIn()->currentText(), QStringLiteral("09:15:00 ") + platform::timeListText(QTime(9, 0)).right(2));
        form->pushButton(3)->click();
        const auto stored = store::listDay(*fixture.db, Friday);
        QCOMPARE(stored.size(), std::size_t(1));
        // Both times are stored to the minute, without rounding to the hour.
        QCOMPARE(stored.front().timeIn.toTime(), QTime(9, 15));
        QCOMPARE(stored.front().timeOut.toTime(), QTime(10, 45));
        QCOMPARE(rows(form->listView1()), QStringList{row(QTime(9, 15), QTime(10, 45), "Ann")});
    }

    void dayListsFollowTheTabsInStartTimeOrder()
    {
        AppFixture fixture;
        const qint64 ann = fixture.addEmployee(QStringLiteral("Ann"));
        const qint64 bea = fixture.addEmployee(QStringLiteral("Bea"));
        fixture.addShift(Thursday, ann, "14:00", "18:00");
        fixture.addShift(Thursday, bea, "07:00", "11:00");
        // Shifts are added out of start order. The list must sort them by time in.
        fixture.addShift(Thursday, ann, "06:30", "07:00");
        fixture.addShift(Saturday, bea, "12:00", "13:00");
        auto form = fixture.load();
        QVERIFY(form);
        QCOMPARE(form->listView1()->topLevelItemCount(), 0); // Monday is empty

        form->ssTab1()->setCurrentIndex(Thursday);
        QCOMPARE(rows(form->listView1()), (QStringList{row(QTime(6, 30), QTime(7, 0), "Ann"),
                                                        row(QTime(7, 0), QTime(11, 0), "Bea"),
                                                        row(QTime(14, 0), QTime(18, 0), "Ann")}));
        form->listView1()->topLevelItem(1)->setSelected(true);
        QCOMPARE(form->listView1()->selectedItems().size(), 1);

        // Switching tabs clears the selection, and switching back does not restore it.
        form->ssTab1()->setCurrentIndex(Saturday);
        QCOMPARE(rows(form->listView1()), QStringList{row(QTime(12, 0), QTime(13, 0), "Bea")});
        QVERIFY(form->listView1()->selectedItems().isEmpty());
        form->ssTab1()->setCurrentIndex(Thursday);
        QVERIFY(form->listView1()->selectedItems().isEmpty());
        QCOMPARE(form->listView1()->topLevelItemCount(), 3);
    }

    void deleteScheduleRemovesOnlyTheSelectedRow()
    {
        AppFixture fixture;
        const qint64 ann = fixture.addEmployee(QStringLiteral("Ann"));
        for (int day : {Monday, Tuesday}) {
            fixture.addShift(day, ann, "08:00", "09:00");
            fixture.addShift(day, ann, "12:00", "13:00");
        }
        auto form = fixture.load();
        QVERIFY(form);
        form->ssTab1()->setCurrentIndex(Sunday);
        // On a day without shifts, Delete says so, and nothing else happens.
        form->pushButton(4)->click(); // empty day: says so, nothing else
        QCOMPARE(fixture.fakes.messages.texts(), QStringList{"Sunday has no shift to delete."});
        QVERIFY(fixture.fakes.messages.errorReports().isEmpty());
        fixture.fakes.messages.clear();

        form->ssTab1()->setCurrentIndex(Monday);
        // With rows but no selection, Delete asks for one and removes nothing.
        form->pushButton(4)->click(); // rows but none selected: says what to select, nothing deleted
        QCOMPARE(fixture.fakes.messages.texts(), QStringList{"Select the shift to delete in the list first."});
        QVERIFY(fixture.fakes.messages.errorReports().isEmpty());
        QCOMPARE(fixture.day(Monday).size(), 2);
        QCOMPARE(form->listView1()->topLevelItemCount(), 2);

        fixture.fakes.messages.clear();
        form->listView1()->topLevelItem(1)->setSelected(true);
        // Only Monday's selected 12:00-13:00 shift is deleted. The identical shift on Tuesday
        // stays.
        form->pushButton(4)->click();
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
        QCOMPARE(fixture.day(Monday), QStringList{"Ann 08:00-09:00"});
        QCOMPARE(fixture.day(Tuesday), (QStringList{"Ann 08:00-09:00", "Ann 12:00-13:00"}));
        QCOMPARE(rows(form->listView1()), QStringList{row(QTime(8, 0), QTime(9, 0), "Ann")});
    }

    void employeeDialogPointerFeedback()
    {
        AppFixture fixture;
        auto form = fixture.load();
        QVERIFY(form);
        withEmployeeDialog(*form, [](app::Form2 &dialog) {
            // The same enter event is sent twice, once to each button. Entering the Save button
            // sets pointer() to 99, a mouse move over the dialog sets it to 0, and entering
            // pushButton(1) leaves a set value of 11 unchanged.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(dialog.pushButton(4), &enter);
            QCOMPARE(dialog.pointer().value(), 99);
            QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&dialog, &move);
            QCOMPARE(dialog.pointer().value(), 0);
            dialog.pointer().setValue(11);
            QCoreApplication::sendEvent(dialog.pushButton(1), &enter);
            QCOMPARE(dialog.pointer().value(), 11);
            dialog.pushButton(1)->click();
        });
    }
};

QTEST_MAIN(TestRoster)
#include "tst_roster.moc"
