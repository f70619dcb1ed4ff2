// The main window's start-up, settings, time lists, pointer feedback, skin and
// closing, driven through the window with fake services.
#include "AppFixture.h"

#include "app/IsInstalled.h"
#include "app/Program.h"
#include "app/WindowUtilities.h"
#include "platform/TimeText.h"
#include "preview/Form3.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using apptest::AppFixture;
using platform::MessageIcon;

namespace {

// Delivers a synthetic enter event at local point (2, 2) straight to the widget, so its enter
// handling runs before this returns and no real pointer is needed.
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(widget, &event);
}

// Sends a button-less mouse move at local point (3, 3) synchronously, for handlers that react to
// movement rather than to entering.
void moveOver(QWidget *widget)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Copies the item texts in list order; an empty box gives an empty list.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// The captions of a window's labels, frames, option buttons, check boxes and
// push buttons that their boxes cut, with the size each needs and has. An option
// button or check box needs room for its text beside the indicator.
QStringList cutCaptions(QWidget *window)
{
    QStringList cut;
    for (QWidget *control : platform::controlsOf(window)) {
        QString text;
        // The size hint is the default need; a frame is judged by its minimum size hint, and
        // option buttons and check boxes get their need recomputed below.
        QSize need = control->sizeHint();
        if (auto *label = qobject_cast<QLabel *>(control)) {
            text = label->text();
        } else if (auto *frame = qobject_cast<QGroupBox *>(control)) {
            text = frame->title();
            need = frame->minimumSizeHint();
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            text = button->text();
            const bool check = qobject_cast<QCheckBox *>(button), option = qobject_cast<QRadioButton *>(button);
            if (check || option) {
                QStyleOptionButton style;
                style.initFrom(button);
                style.text = text;
                // The contents rectangle starts after the indicator and its spacing. The need is
                // that left edge plus the text's advance, at one line of font height. For example,
                // contents starting at 20 with text 50 wide need 70 pixels.
                const QRect contents = button->style()->subElementRect(
                    check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &style, button);
                need = QSize(contents.left() + button->fontMetrics().horizontalAdvance(text),
                             button->fontMetrics().height());
            }
        }
        // Controls without text, or hidden relative to the window, are skipped. Checking
        // visibility relative to the window still includes controls in a window that is not shown
        // yet.
        if (text.isEmpty() || !control->isVisibleTo(window))
            continue;
        // Falling short in either width or height counts as a cut, and the message gives the text
        // with both sizes, so one failure lists every offender.
        if (need.width() > control->width() || need.height() > control->height())
            cut << QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
                       .arg(text)
                       .arg(need.width())
                       .arg(need.height())
                       .arg(control->width())
                       .arg(control->height());
    }
    return cut;
}

} // namespace

// Each test builds its own fixture of fake services, so settings, messages, opened links and
// random draws start empty per test.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test to prepare the process for every case that follows.
    void initTestCase() { apptest::prepareProcess(); }

    // The fixture built with false leaves out the database file that the expected message names.
    // Start-up must stop after that one plain OK box and return 0, before any setting is written
    // or the random draw is used.
    void missingDatabaseShowsOnlyTheNotFoundMessageAndEnds()
    {
        AppFixture fixture(false);
        fixture.fakes.random.draws << 0.06; // would open the home page if start-up went on
        QCOMPARE(app::runProgram(fixture.services), 0);
        QCOMPARE(fixture.fakes.messages.shown.size(), 1);
        const platform::MessageRequest &box = fixture.fakes.messages.shown.first();
        QCOMPARE(box.text, fixture.folder() + QStringLiteral("/dbShiftSchedule.mdb not found"));
        QCOMPARE(box.title, platform::kAppTitle);
        QCOMPARE(box.icon, MessageIcon::None);
        QCOMPARE(box.buttons, platform::MessageButtons::Ok);
        QVERIFY(fixture.fakes.settings.writes.isEmpty());
        QVERIFY(fixture.fakes.environment.openedUrls.isEmpty());
    }

    // The two employees are added out of order and must come back sorted. With no stored settings,
    // the week defaults to today and is written back, and hourly is the selected option.
    void firstStartWithEmptySettings()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("zed"));
        fixture.addEmployee(QStringLiteral("Adam"));
        auto form = fixture.load();
        QVERIFY(form);
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
        QCOMPARE(form->windowTitle(), app::kMainCaption);
        QCOMPARE(form->dbConnection().state(), int(platform::db::adStateOpen));

        // Today comes from the fake clock in the system's short format, so the expected text does
        // not depend on the real date.
        const QString today = QLocale::system().toString(fixture.fakes.clock.date, QLocale::ShortFormat);
        QCOMPARE(form->txtForAWeek()->text(), today);
        QCOMPARE(fixture.fakes.settings.values.value(app::kKeyWeek), today);
        QCOMPARE(form->txtDepartment()->text(), QString());
        QVERIFY(form->option(3)->isChecked());
        QVERIFY(!form->option(4)->isChecked() && !form->option(5)->isChecked());

        QCOMPARE(entries(form->cboName()), (QStringList{"Adam", "zed"}));
        QCOMPARE(form->employeeIds().size(), 2);
        QCOMPARE(form->cboName()->currentIndex(), 0);
        // Settings are stored as text: the name as its list position, and the options as "True" or
        // "False".
        for (const auto &[key, value] : {std::pair{app::kKeyName, "0"}, {"Option3", "True"}, {"Option4", "False"},
                                         {"Option5", "False"}})
            QCOMPARE(fixture.fakes.settings.values.value(key), QString::fromLatin1(value));
        QVERIFY(!fixture.fakes.settings.values.contains(app::kKeyTime));

        // The hourly option gives 24 time entries, and no time is selected at first.
        QCOMPARE(form->cboTimeIn()->count(), 24);
        QCOMPARE(form->cboTimeIn()->currentIndex(), -1);
        QTreeWidgetItem *header = form->listView1()->headerItem();
        QCOMPARE(form->listView1()->columnCount(), 4);
        QCOMPARE(header->text(0) + header->text(1) + header->text(2) + header->text(3),
                 QStringLiteral("idTimeInTimeOutEmployee"));
        QCOMPARE(form->listView1()->columnWidth(1), 100);
        QCOMPARE(form->listView1()->columnWidth(3), 267);
        // The id column is kept at most one pixel wide, so only the times and employee show.
        QVERIFY(form->listView1()->columnWidth(0) <= 1);
    }

    // Stored values go back into the window verbatim, even a week text that is no date. The option
    // texts are read as truth values, so "-1" selects the half-hour option with 48 entries.
    void restoredValuesAreWrittenBackAndEditsStored()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Ann"));
        fixture.addEmployee(QStringLiteral("Bea"));
        auto &stored = fixture.fakes.settings.values;
        for (const auto &[key, value] :
             {std::pair{app::kKeyWeek, "not a date, 'week' 49"}, {app::kKeyDepartment, "Kitchen"}, {app::kKeyName, "1"},
              {"Option3", "false"}, {"Option4", "-1"}, {"Option5", "FALSE"}, {app::kKeyTime, "5"}})
            stored.insert(key, QString::fromLatin1(value));

        auto form = fixture.load();
        QVERIFY(form);
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
        QCOMPARE(form->txtForAWeek()->text(), QStringLiteral("not a date, 'week' 49"));
        QCOMPARE(form->txtDepartment()->text(), QStringLiteral("Kitchen"));
        QCOMPARE(form->cboName()->currentText(), QStringLiteral("Bea"));
        QVERIFY(form->option(4)->isChecked());
        QVERIFY(form->halfHour() && !form->hourly() && !form->quarterHour());
        QCOMPARE(form->cboTimeIn()->count(), 48);
        QCOMPARE(form->cboTimeIn()->currentIndex(), -1); // "cboTime" is never restored

        // Restored values are written back in normal form, for example "-1" becomes
        // "Option4=True". The stored time position is neither restored nor rewritten.
        const QStringList writes = fixture.fakes.settings.writes;
        for (const char *write :
             {"For A Week=not a date, 'week' 49", "Department=Kitchen", "cboName=1", "Option4=True", "Option3=False"})
            QVERIFY2(writes.contains(write), write);
        QVERIFY(!writes.join('\n').contains("cboTime="));

        // Each edit is stored at once; picking time-in position 7 stores "7" under the time key.
        form->txtDepartment()->setText(QStringLiteral("Bar"));
        form->txtForAWeek()->setText(QString());
        form->cboTimeIn()->setCurrentIndex(7);
        QCOMPARE(stored.value(app::kKeyDepartment), QStringLiteral("Bar"));
        QCOMPARE(stored.value(app::kKeyWeek), QString());
        QCOMPARE(stored.value(app::kKeyTime), QStringLiteral("7"));
        QCOMPARE(form->cboTimeOut()->currentIndex(), -1); // picking a time in leaves the time out alone
        QCOMPARE(form->weekText(), QString());
        QCOMPARE(form->departmentText(), QStringLiteral("Bar"));
    }

    // The rows give a position past the last of two employees, one below -1, and text that is no
    // number.
    void badStoredEmployeePositionIsReportedOnce_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("beyond the end") << QStringLiteral("2");
        QTest::newRow("below -1") << QStringLiteral("-2");
        QTest::newRow("no number") << QStringLiteral("first");
    }

    // Option5 is stored True with Option3 False, so 96 entries prove the step after the failing
    // name step still ran. The bad stored position is left as it was, not overwritten.
    void badStoredEmployeePositionIsReportedOnce()
    {
        QFETCH(QString, stored);
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Ann"));
        fixture.addEmployee(QStringLiteral("Bea"));
        fixture.fakes.settings.values.insert(app::kKeyName, stored);
        fixture.fakes.settings.values.insert("Option3", QStringLiteral("False"));
        fixture.fakes.settings.values.insert("Option5", QStringLiteral("True"));

        auto form = fixture.load();
        QVERIFY(form);
        const auto reports = fixture.fakes.messages.errorReports();
        QCOMPARE(reports.size(), 1);
        // The report names the load step that failed by its line, as the error report format does.
        QVERIFY(reports.first().text.contains("in Tarnwick11/7/2013.Form1.Form_Load at line 113"));
        QCOMPARE(form->cboName()->currentIndex(), -1);
        QCOMPARE(fixture.fakes.settings.values.value(app::kKeyName), stored);
        // The steps after the failing one still ran.
        QCOMPARE(form->cboTimeIn()->count(), 96);
    }

    // Columns: the three stored texts for Option3 to Option5, the option expected selected, its
    // entry count, how many error reports appear, and the text stored for the selected option
    // afterwards.
    void restoredOptionsKeepExactlyOneSelected_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("reports");
        QTest::addColumn<QString>("storedAfter");
        // All false falls back to the hourly option, and its key is then stored as "True".
        QTest::newRow("none selected") << QStringList{"False", "False", "0"} << 3 << 24 << 0 << "True";
        // Restoring a selected option stores all three states, so the later keys read back False.
        QTest::newRow("all selected: the first wins") << QStringList{"False", "True", "1"} << 4 << 48 << 0 << "True";
        // "maybe" is no truth value, so one report appears, the hourly option stays selected, and
        // the unreadable text stays stored.
        QTest::newRow("unreadable text keeps the initial")
            << QStringList{"maybe", "False", "False"} << 3 << 24 << 1 << "maybe";
    }

    void restoredOptionsKeepExactlyOneSelected()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, selected);
        QFETCH(int, entries);
        QFETCH(int, reports);
        QFETCH(QString, storedAfter);
        AppFixture fixture;
        for (int i = 0; i < 3; ++i)
            fixture.fakes.settings.values.insert(QStringLiteral("Option%1").arg(3 + i), stored[i]);
        auto form = fixture.load();
        QVERIFY(form);
        QCOMPARE(fixture.fakes.messages.errorReports().size(), reports);
        // Counts the checked options to prove exactly one ends up selected, whatever the stored
        // mix.
        int checked = 0;
        for (int number = 3; number <= 5; ++number)
            checked += form->option(number)->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
        QVERIFY(form->option(selected)->isChecked());
        QCOMPARE(form->cboTimeIn()->count(), entries);
        QCOMPARE(fixture.fakes.settings.values.value(QStringLiteral("Option%1").arg(selected)), storedAfter);
    }

    // Draw 0.06 opens the home page, and unregistering the spreadsheet class makes the presence
    // check warn. A zero-delay timer then records the window's state mid start-up.
    void startUpRunsItsStepsInOrder()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Ann"));
        fixture.writeImage(QStringLiteral("Splash/a.png"), 60, 40);
        fixture.fakes.random.draws << 0.06; // 7: the home page opens
        automation::Runtime::instance().unregisterClass(excel::kClassName);

        // What the window holds while the splash waits: everything before it, nothing after.
        bool sawSplash = false;
        QString caption;
        int openState = -1, urls = -1, columns = -1, names = -1, times = -1;
        QString week;
        session::WorkSession session(fixture.services);
        app::Form1 form(session);
        // The timer can only fire once an event loop spins, and the test expects that to happen
        // inside Form_Load while the splash is visible. So the recorded values show what exists
        // before the splash step and what is still missing after it.
        QTimer::singleShot(0, [&] {
            sawSplash = form.splash().isVisible();
            caption = form.windowTitle();
            openState = form.dbConnection().state();
            urls = int(fixture.fakes.environment.openedUrls.size());
            columns = form.listView1()->columnCount();
            names = form.cboName()->count();
            week = form.txtForAWeek()->text();
            times = form.cboTimeIn()->count();
        });
        QVERIFY(form.Form_Load());
        // Registers the engine again right after loading, so later tests find it.
        excel::registerEngine();

        QVERIFY(sawSplash);
        QCOMPARE(caption, app::kMainCaption);
        QCOMPARE(openState, int(platform::db::adStateOpen));
        QCOMPARE(urls, 1);
        // One column, no names, no week and no times at splash time show that the list, name, week
        // and time steps all come after the splash.
        QCOMPARE(columns, 1);
        QCOMPARE(names, 0);
        QVERIFY(week.isEmpty());
        QCOMPARE(times, 0);
        QVERIFY(!form.splash().isVisible());
        QCOMPARE(fixture.fakes.environment.openedUrls, QStringList{app::kHomePage});

        // The presence warning comes last, once, and start-up completed around it.
        QCOMPARE(fixture.fakes.messages.shown.size(), 1);
        QCOMPARE(fixture.fakes.messages.shown.last().text, app::kExcelNotInstalled);
        QCOMPARE(fixture.fakes.messages.shown.last().icon, MessageIcon::None);
        QCOMPARE(form.cboName()->count(), 1);
        QCOMPARE(form.cboTimeIn()->count(), 24);
    }

    void failingStepIsReportedAndTheNextStepRuns()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Ann"));
        fixture.writeFile(QStringLiteral("Splash/0-broken.png"), "this is no picture");
        auto form = fixture.load();
        QVERIFY(form);
        const auto reports = fixture.fakes.messages.errorReports();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().text.section("\r\n", 0, 0), QStringLiteral("Invalid picture"));
        QVERIFY(reports.first().text.contains("Form1.Form_Load at line 107"));
        QCOMPARE(form->listView1()->columnCount(), 4);
        QCOMPARE(form->cboName()->currentIndex(), 0);
    }

    // Per option: the entry count, the index of the noon entry, and the last entry. For example,
    // half-hour gives 48 entries, noon at 12 × 2 = 24, and 23:30 last.
    void timeLists_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("noon");
        QTest::addColumn<QTime>("last");
        QTest::newRow("hourly") << 3 << 24 << 12 << QTime(23, 0);
        QTest::newRow("half-hour") << 4 << 48 << 24 << QTime(23, 30);
        QTest::newRow("15 minutes") << 5 << 96 << 48 << QTime(23, 45);
    }

    // Starts from the 15-minute lists with time in 40 and time out 10. The check after it shows
    // that an earlier time out is accepted.
    void timeLists()
    {
        QFETCH(int, option);
        QFETCH(int, count);
        QFETCH(int, noon);
        QFETCH(QTime, last);
        AppFixture fixture;
        auto form = fixture.load();
        QVERIFY(form);
        // From the 15-minute lists with both times picked, the time out before the time in.
        form->option(5)->click();
        form->cboTimeIn()->setCurrentIndex(40);
        form->cboTimeOut()->setCurrentIndex(10);
        QCOMPARE(form->cboTimeOut()->currentIndex(), 10);
        // Clears the writes so that only those from the click below are compared. Even re-clicking
        // the already selected 15-minute option writes all three states in order and rebuilds both
        // lists.
        fixture.fakes.settings.writes.clear();
        form->option(option)->click();

        QCOMPARE(fixture.fakes.settings.writes,
                 (QStringList{QStringLiteral("Option3=%1").arg(option == 3 ? "True" : "False"),
                              QStringLiteral("Option4=%1").arg(option == 4 ? "True" : "False"),
                              QStringLiteral("Option5=%1").arg(option == 5 ? "True" : "False")}));
        const QStringList in = entries(form->cboTimeIn());
        QCOMPARE(in.size(), count);
        QCOMPARE(entries(form->cboTimeOut()), in);
        // Rebuilding the lists clears both selections.
        QCOMPARE(form->cboTimeIn()->currentIndex(), -1);
        QCOMPARE(form->cboTimeOut()->currentIndex(), -1);
        QCOMPARE(in.first(), platform::timeListText(QTime(0, 0)));
        QCOMPARE(platform::parseTimeText(in.first()), QTime(0, 0));
        QCOMPARE(platform::parseTimeText(in.at(noon)), QTime(12, 0));
        QCOMPARE(in.at(noon), platform::timeListText(QTime(12, 0)));
        QCOMPARE(in.last(), platform::timeListText(last));
        // Neighbouring entries are 86400 / count seconds apart, for example 900 seconds for 96
        // entries, with no gap or repeat.
        for (int i = 1; i < in.size(); ++i)
            QCOMPARE(platform::parseTimeText(in.at(i - 1))->secsTo(*platform::parseTimeText(in.at(i))),
                     24 * 3600 / count);
    }

    // A time typed into a time list selects its entry; one off the list's step, or
    // no time at all, leaves the selection.
    void typedTimes_data()
    {
        // Each row gives the option that sets the list step, the text typed, and the time whose
        // entry should end up selected.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("selected"); // null: nothing selected
        QTest::newRow("24-hour") << 3 << "14:00" << QTime(14, 0);
        QTest::newRow("hour and designator") << 3 << "2 PM" << QTime(14, 0);
        QTest::newRow("list form") << 4 << "2:00 PM" << QTime(14, 0);
        QTest::newRow("short designator") << 5 << "2:15p" << QTime(14, 15);
        QTest::newRow("morning") << 5 << "9:45 am" << QTime(9, 45);
        QTest::newRow("midnight") << 3 << "12 a" << QTime(0, 0);
        // On the hourly list, 2:15 PM is off the step, and the entry before it, 14:00, is
        // selected.
        QTest::newRow("off the step: the entry before") << 3 << "2:15p" << QTime(14, 0);
        QTest::newRow("no time") << 3 << "x" << QTime();
    }

    void typedTimes()
    {
        QFETCH(int, option);
        QFETCH(QString, typed);
        QFETCH(QTime, selected);
        AppFixture fixture;
        auto form = fixture.load();
        QVERIFY(form);
        form->option(option)->click();
        for (QComboBox *box : {form->cboTimeIn(), form->cboTimeOut()}) {
            // Types the text key by key into both time lists; each list must select the same entry
            // on its own.
            QTest::keyClicks(box, typed);
            // The parsed time is dereferenced only when an entry is selected; no selection
            // compares as a null time.
            QCOMPARE(box->currentIndex() < 0 ? QTime() : *platform::parseTimeText(box->currentText()), selected);
        }
    }

    // Entering a button sets pointer 99, and moving over the list or a frame resets it to 0.
    // Without a hand picture, the shape stays an arrow.
    void pointerFeedbackNeverReplacesTheHourglass()
    {
        AppFixture fixture;
        auto form = fixture.load();
        QVERIFY(form);
        QCOMPARE(form->mousePointer(), 0);
        enter(form->pushButton(3));
        QCOMPARE(form->mousePointer(), 99);
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor); // no hand picture loaded
        moveOver(form->listView1()->viewport());
        QCOMPARE(form->mousePointer(), 0);
        enter(form->pushButton(22));
        moveOver(form->frame(2));
        QCOMPARE(form->mousePointer(), 0);

        // Pointer 11 shows the hourglass, and while it is set, no enter or move below may change
        // the pointer or the shape.
        form->setMousePointer(11);
        QCOMPARE(form->cursor().shape(), Qt::WaitCursor);
        for (int number : {1, 2, 3, 4, 22})
            enter(form->pushButton(number));
        for (QWidget *area : {static_cast<QWidget *>(form.get()), static_cast<QWidget *>(form->picture1()),
                              static_cast<QWidget *>(form->frame(3)), static_cast<QWidget *>(form->frame(4))})
            moveOver(area);
        QCOMPARE(form->mousePointer(), 11);
        QCOMPARE(form->cursor().shape(), Qt::WaitCursor);
        // After the hourglass is cleared, a plain move over a button, not only an enter, sets 99
        // again.
        form->setMousePointer(0);
        moveOver(form->pushButton(4));
        QCOMPARE(form->mousePointer(), 99);
    }

    // The cursor file is written with hot spot (5, 3), and the button must show that bitmap cursor
    // with the same hot spot.
    void handCursorFromTheProgramFolder()
    {
        AppFixture fixture;
        fixture.writeFile(platform::kHandCursorFile, testsupport::monochromeCursor(QPoint(5, 3)));
        auto form = fixture.load();
        QVERIFY(form);
        QVERIFY(form->pointer().hasMouseIcon());
        enter(form->pushButton(1));
        QCOMPARE(form->pushButton(1)->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(form->pushButton(1)->cursor().hotSpot(), QPoint(5, 3));
        // The hand belongs to the buttons: the lists and boxes beside them keep the arrow.
        for (QWidget *control : {static_cast<QWidget *>(form->cboName()), static_cast<QWidget *>(form->listView1()),
                                 static_cast<QWidget *>(form.get())})
            QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);

        // A file that is there but is no cursor is a bad picture, reported by each window that loads it.
        AppFixture unreadable;
        unreadable.writeFile(platform::kHandCursorFile, "not a cursor");
        auto plain = unreadable.load();
        QVERIFY(plain);
        // Opening and closing the employee dialog runs its load, so it reports the bad cursor too.
        // The reports come in window order, Form1 then Form2.
        apptest::withEmployeeDialog(*plain, [](app::Form2 &) {});
        const auto reports = unreadable.fakes.messages.errorReports();
        const QStringList where{"Form1.Form_Load at line 105", "Form2.Form_Load at line 103"};
        QCOMPARE(reports.size(), where.size());
        for (qsizetype i = 0; i < where.size(); ++i) {
            QCOMPARE(reports[i].text.section("\r\n", 0, 0), QStringLiteral("Invalid picture"));
            QVERIFY2(reports[i].text.contains(where[i]), qPrintable(reports[i].text));
        }
        // With no usable picture, the pointer value still becomes 99, but the button keeps the
        // arrow.
        enter(plain->pushButton(1));
        QCOMPARE(plain->mousePointer(), 99);
        QCOMPARE(plain->pushButton(1)->cursor().shape(), Qt::ArrowCursor);
    }

    // With the fonts this machine has, every caption shows whole in its window,
    // and a message box is wide enough for its title.
    void everyCaptionIsWhole()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Ann"));
        auto form = fixture.load();
        QVERIFY(form);
        QStringList cut = cutCaptions(form.get());
        apptest::withEmployeeDialog(*form, [&](app::Form2 &dialog) { cut << cutCaptions(&dialog); });
        // The preview window gets an empty callback because only its captions are measured.
        preview::Form3 preview(fixture.services, [] {});
        cut << cutCaptions(&preview);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

        // The box is shown so its width is final before it is measured.
        const auto box = platform::QtMessageBoxes::build({QStringLiteral("Done.")});
        box->show();
        // Measures the title in the font used for MDI title bars. The box must be at least that
        // wide plus three title-bar heights.
        const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(platform::kAppTitle);
        const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        QVERIFY2(box->width() >= title + 3 * titleBar, qPrintable(QString::number(box->width())));
    }

    // Closing must succeed, emit the end signal once, close the connection and drop the employee
    // ids, with no message along the way.
    void closingClosesTheConnectionAndEndsTheProgram()
    {
        AppFixture fixture;
        fixture.addEmployee(QStringLiteral("Ann"));
        auto form = fixture.load();
        QVERIFY(form);
        form->show();
        QSignalSpy ended(form.get(), &app::Form1::programEnded);
        QVERIFY(form->close());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(form->dbConnection().state(), int(platform::db::adStateClosed));
        QVERIFY(form->employeeIds().isEmpty());
        QVERIFY(fixture.fakes.messages.shown.isEmpty());
    }

    // Only the constructor runs here, so these sizes, parents, fonts and colours are set up before
    // any load step.
    void layoutFocusOrderAndFonts()
    {
        AppFixture fixture;
        session::WorkSession session(fixture.services);
        app::Form1 form(session);
        QCOMPARE(form.size(), QSize(704, 380));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(form.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(form.pushButton(22)->geometry(), QRect(8, 8, 688, 27));
        QCOMPARE(form.listView1()->parentWidget(), form.picture1());
        QCOMPARE(form.listView1()->geometry(), QRect(6, 72, 667, 169));
        QCOMPARE(form.txtDepartment()->parentWidget(), form.frame(4));
        QCOMPARE(form.ssTab1()->count(), 7);
        QCOMPARE(form.ssTab1()->tabText(6), QStringLiteral("Sunday"));
        QCOMPARE(form.font().family(), QStringLiteral("Arial"));
        QVERIFY(form.font().bold());
        QCOMPARE(form.pushButton(2)->font().pointSizeF(), 11.25);
        QVERIFY(form.pushButton(2)->font().bold());

        const QList<QWidget *> expected{form.ssTab1(),      form.cboName(),    form.listView1(), form.cboTimeIn(),
                                        form.pushButton(22), form.pushButton(1), form.pushButton(3),
                                        form.pushButton(2),  form.pushButton(4), form.option(4),  form.option(3),
                                        form.option(5),      form.txtForAWeek(), form.txtDepartment(),
                                        form.cboTimeOut()};
        // Walks the circular focus chain once from the tab control back to it. It keeps only the
        // first visit of each expected widget and ignores all others, so the test fixes the
        // relative order of these controls.
        QList<QWidget *> chain;
        QWidget *widget = form.ssTab1();
        do {
            if (expected.contains(widget) && !chain.contains(widget))
                chain << widget;
            widget = widget->nextInFocusChain();
        } while (widget != form.ssTab1());
        QCOMPARE(chain, expected);
    }

    // Without a skin file, the window stays white with no style sheet, and the picture area does
    // not fill its background.
    void skinFileTurnsTheWindowButtonFace()
    {
        AppFixture plain;
        auto white = plain.load();
        QVERIFY(white);
        QCOMPARE(white->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(white->styleSheet().isEmpty());
        QVERIFY(!white->picture1()->autoFillBackground());

        AppFixture skinned;
        const QByteArray sheet = "QPushButton, QCheckBox { color: rgb(1, 2, 3); }";
        // The skin file is applied verbatim as the window's style sheet, with no message shown.
        skinned.writeFile(app::kSkinFile, sheet);
        auto form = skinned.load();
        QVERIFY(form);
        QVERIFY(skinned.fakes.messages.shown.isEmpty());
        QCOMPARE(form->styleSheet(), QString::fromLatin1(sheet));
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);
        QCOMPARE(form->palette().color(QPalette::Window), buttonFace);
        // With a skin, these children fill their backgrounds with the button face, the same as the
        // window's.
        for (QWidget *widget : {static_cast<QWidget *>(form->picture1()), static_cast<QWidget *>(form->frame(2)),
                                static_cast<QWidget *>(form->label(3)), static_cast<QWidget *>(form->option(5))}) {
            QVERIFY2(widget->autoFillBackground(), qPrintable(widget->metaObject()->className()));
            QCOMPARE(widget->palette().color(QPalette::Window), buttonFace);
        }
        // The skin is the main window's; the splash is a window of its own and keeps its look.
        const QColor skinColour(1, 2, 3);
        // Style sheet colours reach a widget's palette only once it is polished, so each widget is
        // polished before its colour is read.
        form->pushButton(1)->ensurePolished();
        QCOMPARE(form->pushButton(1)->palette().color(QPalette::ButtonText), skinColour);
        form->splash().check1()->ensurePolished();
        QVERIFY(form->splash().check1()->palette().color(QPalette::WindowText) != skinColour);
        QCOMPARE(form->splash().check1()->palette().color(QPalette::Window), QColor(Qt::white));
    }

    // Each row's name is the number its draw yields. Draws 0.06 and 0.0699 land on 7, while 0.0599
    // and 0.07 just miss it.
    void homePageOpensOnlyForSeven_data()
    {
        QTest::addColumn<double>("draw");
        QTest::addColumn<bool>("opens");
        QTest::newRow("6") << 0.0599 << false;
        QTest::newRow("7, low edge") << 0.06 << true;
        QTest::newRow("7, high edge") << 0.0699 << true;
        QTest::newRow("8") << 0.07 << false;
        QTest::newRow("1") << 0.0 << false;
        QTest::newRow("100") << 0.9999 << false;
    }

    void homePageOpensOnlyForSeven()
    {
        QFETCH(double, draw);
        QFETCH(bool, opens);
        testsupport::TestServices fakes;
        // A second draw is queued, so the single draw left afterwards shows that one call uses
        // exactly one draw.
        fakes.random.draws << draw << 0.06;
        app::MaybeOpenHomePage(fakes.services);
        QCOMPARE(fakes.environment.openedUrls.size(), opens ? 1 : 0);
        QCOMPARE(fakes.random.draws.size(), 1); // one draw per start
    }

    // The engine is registered by default, so the first check stays silent. Then the class is
    // registered with a factory that fails to start, and later removed entirely, and each time the
    // check warns.
    void presenceCheckWarnsOnlyWithoutTheEngine()
    {
        testsupport::ScriptedMessageBoxes messages;
        app::CheckExcel(messages);
        QVERIFY(messages.shown.isEmpty());

        auto &runtime = automation::Runtime::instance();
        runtime.registerClass(excel::kClassName, []() -> std::shared_ptr<automation::Object> {
            throw automation::AutomationError(QStringLiteral("cannot start"));
        });
        app::CheckExcel(messages);
        runtime.unregisterClass(excel::kClassName);
        app::CheckExcel(messages);
        // Restores the real engine registration for later tests before the messages are checked.
        excel::registerEngine();
        QCOMPARE(messages.shown.size(), 2);
        for (const auto &box : messages.shown) {
            QCOMPARE(box.text, app::kExcelNotInstalled);
            QCOMPARE(box.title, platform::kAppTitle);
            QCOMPARE(box.icon, MessageIcon::None);
        }
    }

    // Truth words are matched without regard to case. Numeric text counts as true when non-zero,
    // surrounding spaces allowed, so "-1" and " 2.5 " are true and "0" is false.
    void truthValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("value");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("tRuE") << "tRuE" << true;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("2.5") << " 2.5 " << true;
    }

    void truthValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, value);
        QCOMPARE(app::truthValue(text), value);
        // Text that is neither a truth word nor a number, including empty text, throws
        // platform::Error rather than giving false.
        QVERIFY_THROWS_EXCEPTION(platform::Error, app::truthValue(QStringLiteral("yes")));
        QVERIFY_THROWS_EXCEPTION(platform::Error, app::truthValue(QString()));
    }
};

// Creates the application object and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
