// The week grid, headless: shifts drawn, moved to another day and employee,
// copied and stretched with synthetic mouse events, a refused drop springing
// back, each undone and redone with the main window's keys; and the grid's picture, with
// bars where the shifts are and a night shift at both ends of its days.
#include "AppFixture.h"

#include "drawing/WeekGridPainter.h"
#include "app/WeekGridView.h"
#include "app/WeekGridWindow.h"
#include "app/WeeksDialog.h"
#include "platform/TimeText.h"
#include "planstore/WeekStore.h"
#include "report/ShiftFills.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QPainter>
#include <QStatusBar>
#include <QTableWidget>

using apptest::AppFixture;

namespace {

// Builds the week as one line, for example "Mo:Ana 09:00-17:00,Bo 12:00-20:00 Tu: ...": the first
// two letters of each day name and a colon, then that day's entries joined by commas, and the days
// joined by spaces. It has the same form as the start strings in the data functions.
QString weekOf(const AppFixture &data)
{
    QStringList days;
    for (int day = 0; day < store::kDays; ++day)
        days << store::dayName(day).left(2) + QLatin1Char(':') + data.day(day).join(QLatin1Char(','));
    return days.join(QLatin1Char(' '));
}

// Gives a minute counted from the start of the week; for example at(1, 8) is kMinutesPerDay + 480,
// which is Tuesday 08:00.
int at(int day, int hour) { return day * planning::kMinutesPerDay + hour * 60; }

// The grid's menu bar entry of that text; none when it has none.
QAction *menuAction(QWidget *window, const QString &text)
{
    // findChildren searches recursively, so actions that belong to the menus under the bar are
    // found as well as the bar's own actions.
    for (QAction *candidate : window->findChild<QMenuBar *>()->findChildren<QAction *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestWeekGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    // Ana (Cook) works Monday 9-17, Bo (Cook) Monday 12-20, Cy (Waiter) Sunday 22-6.
    void mouse_data()
    {
        QTest::addColumn<QString>("from"); // employee pressed on
        QTest::addColumn<int>("fromMinute");
        QTest::addColumn<QString>("to"); // employee released on
        QTest::addColumn<int>("toMinute");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("week");   // after the drop; empty: unchanged
        QTest::addColumn<QString>("action"); // the undo step, or the refusal in the status line
        // The seeded week as weekOf writes it; each row below states its expected week as edits of
        // this text.
        const QString start = "Mo:Ana 09:00-17:00,Bo 12:00-20:00 Tu: We: Th: Fr: Sa: Su:Cy 22:00-06:00";
        // Dragging across Cy's empty Tuesday from 8 to 12 draws a new 08:00-12:00 shift.
        QTest::newRow("draw") << "Cy" << at(1, 8) << "Cy" << at(1, 12) << false
                              << QString(start).replace("Tu:", "Tu:Cy 08:00-12:00") << "Add Schedule";
        // Pressing inside Ana's Monday bar at 12:00 and releasing on Wednesday at 13:00 moves the
        // bar by a day and an hour, so 09:00-17:00 becomes Wednesday 10:00-18:00.
        QTest::newRow("move to another day") << "Ana" << at(0, 12) << "Ana" << at(2, 13) << false
                                             << QString(start).replace("Ana 09:00-17:00,", "").replace("We:", "We:Ana 10:00-18:00")
                                             << "Move Shift";
        // The same minute on Cy's row keeps the times and hands the shift to Cy.
        QTest::newRow("move to another employee") << "Ana" << at(0, 12) << "Cy" << at(0, 12) << false
                                                  << QString(start).replace("Ana 09", "Cy 09") << "Move Shift";
        // With Shift held, the original shift stays in place and a copy lands on Thursday.
        QTest::newRow("copy with Shift held") << "Ana" << at(0, 12) << "Ana" << at(3, 12) << true
                                              << QString(start).replace("Th:", "Th:Ana 09:00-17:00") << "Add Schedule";
        // Pressing on the bar's end at 17:00 and releasing at Tuesday 01:00 stretches the end past
        // midnight; the shift stays on Monday as 09:00-01:00.
        QTest::newRow("stretch the end past midnight") << "Ana" << at(0, 17) << "Ana" << at(1, 1) << false
                                                       << QString(start).replace("Ana 09:00-17:00", "Ana 09:00-01:00")
                                                       << "Change Shift";
        // Pressing on Bo's start at 12:00 grabs that edge, so only the start moves, to 15:00.
        QTest::newRow("shorten the start") << "Bo" << at(0, 12) << "Bo" << at(0, 15) << false
                                           << QString(start).replace("Bo 12:00", "Bo 15:00") << "Change Shift";
        // Moving Bo's 12-20 bar to Ana's row at the same times would overlap her 9-17 shift, so
        // the drop is refused and the week is unchanged.
        QTest::newRow("overlap springs back") << "Bo" << at(0, 16) << "Ana" << at(0, 16) << false << ""
                                              << "Not stored: Schedule already exists";
        // The drop is ten hours earlier than the press, so Bo's 12-20 would become Cy's Monday
        // 02:00-10:00, which overlaps the end of Cy's Sunday 22-06 night shift.
        QTest::newRow("overlap across midnight springs back")
            << "Bo" << at(0, 14) << "Cy" << at(0, 4) << false << "" << "Not stored: Schedule already exists";
    }

    void mouse()
    {
        QFETCH(QString, from);
        QFETCH(int, fromMinute);
        QFETCH(QString, to);
        QFETCH(int, toMinute);
        QFETCH(bool, shift);
        QFETCH(QString, week);
        QFETCH(QString, action);
        AppFixture data;
        // Bo's position " cook" differs in case and spacing, yet the row count below expects him
        // under the same Cook heading as Ana.
        const QHash<QString, qint64> ids{{"Ana", data.addEmployee("Ana", "Cook")},
                                         {"Bo", data.addEmployee("Bo", " cook")},
                                         {"Cy", data.addEmployee("Cy", "Waiter")}};
        data.addShift(0, ids["Ana"], "09:00", "17:00");
        data.addShift(0, ids["Bo"], "12:00", "20:00");
        data.addShift(6, ids["Cy"], "22:00", "06:00");
        const QString before = weekOf(data);
        const auto form = data.load();
        QVERIFY(form);
        app::WeekGridWindow *window = app::WeekGridWindow::showFor(form->session(), form.get());
        window->resize(1300, 500);
        // Waiting for the window to be exposed lets pointOf map employees and minutes to laid-out
        // viewport pixels.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        app::WeekGridView *view = window->view();
        QCOMPARE(view->grid().rows().size(), std::size_t(5)); // Cook, Ana, Bo, Waiter, Cy

        QWidget *area = view->viewport();
        const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const QPoint target = view->pointOf(ids[to], toMinute);
        QTest::mousePress(area, Qt::LeftButton, keys, view->pointOf(ids[from], fromMinute));
        // A move to the halfway point comes before the move to the target, so the gesture is a
        // drag rather than a jump.
        QTest::mouseMove(area, (view->pointOf(ids[from], fromMinute) + target) / 2);
        QTest::mouseMove(area, target);
        QTest::mouseRelease(area, Qt::LeftButton, keys, target);

        // An empty expected week means the drop must leave the week exactly as it was seeded.
        QCOMPARE(weekOf(data), week.isEmpty() ? before : week);
        if (week.isEmpty()) {
            QVERIFY2(window->statusBar()->currentMessage().startsWith(action),
                     qPrintable(window->statusBar()->currentMessage()));
            // A refused drop leaves nothing on the undo history.
            QVERIFY(!form->undoHistory().canUndo());
            return;
        }
        QCOMPARE(form->undoHistory().undoAction(), action);
        QVERIFY(view->selectedShift()); // the stored shift is selected
        form->mnuUndo_Click();
        QCOMPARE(weekOf(data), before);
        // After the undo the view's own week holds the three seeded shifts again, so the grid
        // reloads rather than keeping stale shifts.
        QCOMPARE(view->grid().week().shifts.size(), std::size_t(3)); // the grid followed
        form->mnuRedo_Click();
        QCOMPARE(weekOf(data), week);
    }

    // A bar held at the right edge of the rows, the mouse still, scrolls on until let go.
    void dragHeldAtTheEdgeScrollsOn()
    {
        AppFixture data;
        const qint64 ana = data.addEmployee("Ana");
        data.addShift(0, ana, "09:00", "17:00");
        const auto form = data.load();
        QVERIFY(form);
        app::WeekGridWindow *window = app::WeekGridWindow::showFor(form->session(), form.get());
        window->resize(900, 400);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        app::WeekGridView *view = window->view();
        view->setZoom(100); // a day across, Monday in view
        view->horizontalScrollBar()->setValue(0);
        QWidget *area = view->viewport();
        // The press lands on Ana's bar at Monday noon.
        const QPoint bar = view->pointOf(ana, at(0, 12));
        // The edge point is two pixels left of the totals column at the right of the viewport, on
        // the bar's row.
        const QPoint edge(area->width() - view->grid().totalsWidth() - 2, bar.y());
        QTest::mousePress(area, Qt::LeftButton, {}, bar);
        QTest::mouseMove(area, (bar + edge) / 2);
        QTest::mouseMove(area, edge);
        const int first = view->horizontalScrollBar()->value();
        // No further mouse events are sent, so the scroll bar must keep moving by itself for more
        // than three hours' width before QTRY_VERIFY times out.
        QTRY_VERIFY(view->horizontalScrollBar()->value() > first + 3 * int(view->grid().hourWidth()));
        QTest::mouseRelease(area, Qt::LeftButton, {}, edge);
        const int released = view->horizontalScrollBar()->value();
        // After the release, a pause of 200 ms with no change in the scroll value shows that the
        // scrolling has stopped.
        QTest::qWait(200);
        QCOMPARE(view->horizontalScrollBar()->value(), released);
    }

    // Ana works Monday and Thursday 9-17, Bo Monday 12-20; a click selects Ana's
    // Monday shift (or, with "Bo" first, Bo's empty Tuesday), then the keys.
    void keys_data()
    {
        QTest::addColumn<QStringList>("steps"); // key names, or "Bo": click Bo's Tuesday
        QTest::addColumn<QString>("week");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("status"); // the status line's, when it says something
        const QString start = "Mo:Ana 09:00-17:00,Bo 12:00-20:00 Tu: We: Th:Ana 09:00-17:00 Fr: Sa: Su:";
        // Delete removes the selected shift, Ana's Monday.
        QTest::newRow("Delete") << QStringList{"Delete"} << QString(start).replace("Mo:Ana 09:00-17:00,", "Mo:")
                                << "Delete Schedule" << "";
        // Right moves the selection to the next bar in the same row, Ana's Thursday, which Delete
        // then removes.
        QTest::newRow("Right to the next bar") << QStringList{"Right", "Delete"}
                                               << QString(start).replace("Th:Ana 09:00-17:00", "Th:") << "Delete Schedule" << "";
        // Down moves to the bar in the next row, Bo's Monday.
        QTest::newRow("Down to the next row") << QStringList{"Down", "Delete"} << QString(start).replace(",Bo 12:00-20:00", "")
                                              << "Delete Schedule" << "";
        // Ana's Monday 9-17 is copied, the click on Bo's empty Tuesday chooses where it goes, and
        // the paste stores it there. The status text uses platform::shortTimeText, so the expected
        // message follows the time format that the code produces.
        QTest::newRow("Ctrl+C, Ctrl+V on another day and employee")
            << QStringList{"Copy", "Bo", "Paste"} << QString(start).replace("Tu:", "Tu:Bo 09:00-17:00") << "Add Schedule"
            << QStringLiteral("Stored: Tuesday %1 to %2, Bo.").arg(platform::shortTimeText(9 * 60), platform::shortTimeText(17 * 60));
    }

    void keys()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, week);
        QFETCH(QString, action);
        QFETCH(QString, status);
        AppFixture data;
        const qint64 ana = data.addEmployee("Ana"), bo = data.addEmployee("Bo");
        data.addShift(0, ana, "09:00", "17:00");
        data.addShift(3, ana, "09:00", "17:00");
        data.addShift(0, bo, "12:00", "20:00");
        const auto form = data.load();
        QVERIFY(form);
        app::WeekGridWindow *window = app::WeekGridWindow::showFor(form->session(), form.get());
        window->resize(1300, 500);
        app::WeekGridView *view = window->view();
        // The click at Monday noon selects Ana's Monday bar, which every sequence of steps starts
        // from.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->pointOf(ana, at(0, 12)));
        QVERIFY(view->selectedShift());
        for (const QString &step : steps) {
            if (step == "Bo")
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->pointOf(bo, at(1, 12)));
            else if (step == "Copy" || step == "Paste")
                QTest::keyClick(view, step == "Copy" ? Qt::Key_C : Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(view, step == "Delete" ? Qt::Key_Delete : step == "Right" ? Qt::Key_Right : Qt::Key_Down);
        }
        QCOMPARE(weekOf(data), week);
        // The undo history names the last change that the steps made.
        QCOMPARE(form->undoHistory().undoAction(), action);
        if (!status.isEmpty())
            QCOMPARE(window->statusBar()->currentMessage(), status);
    }

    // An open grid follows the session: the roster from the main window, a week
    // opened as the next, and its status line forgets a word a change outdated;
    // a paste says which rules it breaks, as a drag does.
    void followsTheSession_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("rows");  // the grid's employees after it
        QTest::addColumn<QString>("title"); // a text of the window's title after it
        QTest::addColumn<QString>("status");
        // The date that the week opened as next should show, in the system locale's short format.
        const QString next = QLocale::system().toString(QDate(2026, 12, 14), QLocale::ShortFormat);
        QTest::newRow("Add Employee") << "add" << "Ana,Dee" << "Week Grid" << "";
        QTest::newRow("Delete Employee") << "delete" << "" << "Week Grid" << "";
        QTest::newRow("Open As Next Week") << "open" << "Ana" << next << "";
        QTest::newRow("Open As Next Week in the grid's menu") << "menu" << "Ana" << next << "";
        // Ana may work at most one day, so pasting her Monday shift onto Wednesday gives two days
        // and the status line reports the broken rule.
        QTest::newRow("Paste") << "paste" << "Ana" << "Week Grid" << "Works 2 days, above the maximum of 1.";
    }

    void followsTheSession()
    {
        QFETCH(QString, change);
        QFETCH(QString, rows);
        QFETCH(QString, title);
        QFETCH(QString, status);
        AppFixture data;
        const qint64 ana = data.addEmployee("Ana");
        data.addShift(0, ana, "09:00", "17:00");
        planning::Rules rules;
        rules.maxDays = 1;
        planning::saveRules(*data.db, ana, rules);
        const auto form = data.load();
        QVERIFY(form);
        app::WeekGridWindow *window = app::WeekGridWindow::showFor(form->session(), form.get());
        window->resize(1300, 500);
        app::WeekGridView *view = window->view();
        // An outdated message is planted first; rows with an empty expected status require it to
        // be cleared by the change.
        window->statusBar()->showMessage(QStringLiteral("Stored: an earlier word."));
        if (change == "add") {
            apptest::withEmployeeDialog(*form, [](app::Form2 &dialog) {
                dialog.txtName()->setText(QStringLiteral("Dee"));
                dialog.txtPosition()->setText(QStringLiteral("Cook"));
                dialog.pushButton(4)->click();
            });
        } else if (change == "delete") {
            form->cboName()->setCurrentIndex(0);
            // The Yes answer is queued on the fake message box before the click, so the
            // confirmation it asks for is answered.
            data.fakes.messages.setNextAnswer(platform::MessageAnswer::Yes);
            form->pushButton(2)->click();
        } else if (change == "open") {
            app::WeeksDialog weeks(form->session(), form.get());
            // The week is saved under a date so that there is a row to open.
            weeks.saveAs(QDate(2026, 12, 9));
            weeks.weeksTable()->selectRow(0);
            // openSelected(true) is the "Open As Next Week" path; afterwards the main window's
            // week text should show the following week.
            weeks.openSelected(true);
            QCOMPARE(form->txtForAWeek()->text(), title);
            // The printed file and the next save carry the working week's date too.
            window->print();
            // The short date may contain slashes, which cannot appear in a file name, so the
            // suggested print file name is expected to have dashes in their place.
            QVERIFY(data.fakes.printDialogs.suggestions.last().contains(QString(title).replace('/', '-')));
            QDate proposed;
            // saveAs() with no date opens a modal dialog; this zero-delay shot reads the date it
            // proposes and rejects the dialog, so that saveAs returns.
            QTimer::singleShot(0, [&] {
                auto *ask = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(ask);
                proposed = ask->findChild<QDateEdit *>()->date();
                ask->reject();
            });
            weeks.saveAs();
            QCOMPARE(proposed, QDate(2026, 12, 14));
        } else if (change == "menu") {
            // A temporary dialog saves the week, leaving the grid's own menu action to open it.
            app::WeeksDialog(form->session(), form.get()).saveAs(QDate(2026, 12, 9));
            QAction *open = menuAction(window, "Open As Next Week");
            QVERIFY(open && !open->shortcut().isEmpty());
            open->trigger();
            QCOMPARE(form->txtForAWeek()->text(), title);
        } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->pointOf(ana, at(0, 12)));
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->pointOf(ana, at(2, 3)));
            QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        }
        QStringList names;
        // The employee names are read from the grid's week, which shows whether the open grid
        // followed the change.
        for (const planning::EmployeePlan &plan : view->grid().week().employees)
            names << plan.employee.name;
        QCOMPARE(names.join(','), rows);
        QVERIFY2(window->windowTitle().contains(title), qPrintable(window->windowTitle()));
        QVERIFY2(status.isEmpty() ? window->statusBar()->currentMessage().isEmpty()
                                  : window->statusBar()->currentMessage().endsWith(status),
                 qPrintable(window->statusBar()->currentMessage()));
        // None of the changes may end in an error report.
        QVERIFY(data.fakes.messages.errorReports().isEmpty());
    }

    // "Export..." and "Print..." give what the grid command writes.
    // The Print menu's grid and week table give what the grid and table commands
    // write, and its sheet what the main window's preview prints, each action
    // with its shortcut shown.
    void printAndExport_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("magic");
        // The first bytes identify the written format: the PNG signature, the PDF header or the
        // HTML doctype. The same export action writes PNG or PDF according to the chosen file
        // name.
        QTest::newRow("Export a picture") << "Export Grid..." << "grid.png" << QByteArray("\x89PNG");
        QTest::newRow("Export pages") << "Export Grid..." << "grid.pdf" << QByteArray("%PDF");
        QTest::newRow("Print") << "Grid..." << "printed.pdf" << QByteArray("%PDF");
        QTest::newRow("Print the week table") << "Week Table..." << "table.pdf" << QByteArray("%PDF");
        QTest::newRow("Export the week table") << "Export Week Table..." << "table.html" << QByteArray("<!DOCTYPE html>");
        QTest::newRow("Print the weekly sheet") << "Sheet" << "sheet.pdf" << QByteArray("%PDF");
    }

    void printAndExport()
    {
        QFETCH(QString, how);
        QFETCH(QString, file);
        QFETCH(QByteArray, magic);
        AppFixture data;
        data.addShift(6, data.addEmployee("Ana"), "22:00", "06:00");
        const auto form = data.load();
        QVERIFY(form);
        app::WeekGridWindow *window = app::WeekGridWindow::showFor(form->session(), form.get());
        const QString path = data.folder() + '/' + file;
        QAction *action = menuAction(window, how);
        QVERIFY(action && !action->shortcut().isEmpty());
        // Entries whose text does not start with "Export" go through the fake print dialog to an
        // output file; the others go through the fake file dialog.
        const bool printing = !how.startsWith("Export");
        if (printing)
            data.fakes.printDialogs.setNextOutputFile(path);
        else
            data.fakes.fileDialogs.setNextFileName(path);
        action->trigger();
        if (printing)
            QCOMPARE(data.fakes.printDialogs.offered.front().orientation(), QPageLayout::Landscape);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(magic.size()) == magic);
        // A successful write shows no message box.
        QVERIFY(data.fakes.messages.shown.isEmpty());
    }

    // Probes at the top of each bar's row: the employee's colour where a shift
    // is, never where none is; a night shift also at the start of the next day.
    void picture_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QList<int>>("inside");
        QTest::addColumn<QList<int>>("outside");
        // Inside the 9-17 bar are 10:00 and 16:00; outside it are 08:00, 18:00 and the same hour
        // on Tuesday.
        QTest::newRow("day shift") << 0 << "09:00" << "17:00" << QList{at(0, 10), at(0, 16)}
                                   << QList{at(0, 8), at(0, 18), at(1, 10)};
        // A Tuesday 22-06 shift is drawn both late on Tuesday and early on Wednesday, up to 06:00.
        QTest::newRow("night shift") << 1 << "22:00" << "06:00" << QList{at(1, 23), at(2, 5)}
                                     << QList{at(1, 21), at(2, 7)};
        // A Sunday night shift wraps to the first morning of the grid, so it also appears at
        // Monday 00:30 and 05:00.
        QTest::newRow("Sunday night at both ends of the week")
            << 6 << "22:00" << "06:00" << QList{at(6, 23), at(0, 0) + 30, at(0, 5)} << QList{at(6, 21), at(0, 7)};
    }

    void picture()
    {
        QFETCH(int, day);
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QList<int>, inside);
        QFETCH(QList<int>, outside);
        AppFixture data;
        // Ana is added first and has no shift; her row is the control probed at the end.
        data.addEmployee("Ana", "Cook");
        data.addShift(day, data.addEmployee("Bo", "Cook"), in, out);
        app::WeekGridPainter grid;
        grid.setWeek(planning::loadWeek(*data.db), planning::Interval::Hourly);
        QImage image(grid.fullSize(), QImage::Format_RGB32);
        QPainter painter(&image);
        // The whole week is painted into an image of the painter's full size, with no offset or
        // clip, so the probes can use the painter's own coordinates.
        grid.paint(painter, image.size(), {});
        painter.end();
        // rowOf is asked for 2, matching Bo as the second employee added, and shiftColour(1) is
        // the colour expected for his bars.
        const std::size_t row = *grid.rowOf(2);
        const QColor bo = report::shiftColour(1);
        const auto colourAt = [&](int minute) {
            // Each probe sits 5 pixels below the top of Bo's row, at the x position of that
            // minute.
            return image.pixelColor(int(grid.xOf(minute, 0)), grid.rowTop(row, 0) + 5);
        };
        for (int minute : inside)
            QCOMPARE(colourAt(minute), bo);
        for (int minute : outside)
            QVERIFY2(colourAt(minute) != bo, qPrintable(QString::number(minute)));
        // Ana's row stays white at Monday 10:00, so Bo's bar is not painted across other rows.
        QCOMPARE(image.pixelColor(int(grid.xOf(at(0, 10), 0)), grid.rowTop(*grid.rowOf(1), 0) + 5), QColor(Qt::white));
    }
};

// QTEST_MAIN supplies main and runs every test slot of TestWeekGrid.
QTEST_MAIN(TestWeekGrid)
#include "tst_weekgrid.moc"
