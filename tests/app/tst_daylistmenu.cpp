// The day list's context menu, driven headless with scripted message boxes:
// "Copy Day To" the other six days, "Clear Day..." after asking, and the
// read-only "Weekly Hours" window.
#include "AppFixture.h"

#include "app/DayListMenu.h"
#include "app/WeeklyHoursDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using apptest::AppFixture;
using platform::MessageAnswer;

namespace {

enum Day { Monday, Tuesday, Wednesday };

QStringList captions(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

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
        QCOMPARE(captions(menu.menu()), QStringList({"Copy Day To", "Clear Day...", "", "Weekly Hours...", "Staffing Needs...", "Propose Shifts..."}));

        // Monday selected: its list holds shifts and the six other days are offered.
        menu.prepare();
        QCOMPARE(captions(menu.copyMenu()),
                 QStringList({"Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}));
        QVERIFY(menu.copyMenu()->isEnabled() && menu.clearAction()->isEnabled() && menu.hoursAction()->isEnabled());

        action(menu.copyMenu(), "Tuesday")->trigger();
        QCOMPARE(data.fakes.messages.shown.size(), 1);
        const platform::MessageRequest told = data.fakes.messages.shown.front();
        QCOMPARE(told.text, QStringLiteral("1 shift copied from Monday to Tuesday, 1 skipped as overlapping."));
        QCOMPARE(told.icon, platform::MessageIcon::Information);
        QCOMPARE(told.title, platform::kAppTitle);
        QCOMPARE(data.day(Tuesday), QStringList({"Bob 06:00-10:00", "Ann 17:00-20:00"}));
        QCOMPARE(data.day(Monday).size(), 2);

        // An empty day has nothing to copy or clear; the submenu follows the tab.
        form->ssTab1()->setCurrentIndex(Wednesday);
        menu.prepare();
        QCOMPARE(captions(menu.copyMenu()),
                 QStringList({"Monday", "Tuesday", "Thursday", "Friday", "Saturday", "Sunday"}));
        QVERIFY(!menu.copyMenu()->isEnabled() && !menu.clearAction()->isEnabled() && menu.hoursAction()->isEnabled());

        // A failing copy is reported under its own name and changes nothing.
        data.fakes.messages.clear();
        form->ssTab1()->setCurrentIndex(Monday);
        menu.prepare();
        form->dbConnection().Close();
        action(menu.copyMenu(), "Wednesday")->trigger();
        QCOMPARE(data.fakes.messages.errorReports().size(), 1);
        QVERIFY(data.fakes.messages.shown.front().text.contains("Form1.mnuCopyDayTo_Click at line 100"));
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

        QCOMPARE(data.fakes.messages.shown.size(), 1);
        const platform::MessageRequest question = data.fakes.messages.shown.front();
        QCOMPARE(question.text, QStringLiteral("Delete every shift of Tuesday?"));
        QCOMPARE(question.buttons, platform::MessageButtons::YesNo);
        QCOMPARE(question.defaultAnswer, MessageAnswer::No);
        QCOMPARE(question.icon, platform::MessageIcon::Question);
        QCOMPARE(data.day(Tuesday).size(), left);
        QCOMPARE(form->listView1()->topLevelItemCount(), left);
        QCOMPARE(data.day(Wednesday).size(), 1);
    }

    void weeklyHoursWindow()
    {
        AppFixture data;
        const qint64 ann = data.addEmployee("Ann"), bob = data.addEmployee("Bob");
        for (int day = 0; day < 5; ++day)
            data.addShift(day, ann, "08:00", "17:00");
        data.addShift(Monday, bob, "22:00", "06:00");
        data.addShift(Tuesday, bob, "09:00", "09:00");
        const auto form = data.load();
        QVERIFY(form);

        QStringList seen;
        bool bold[2] = {}, editable = true;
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
                const QTableWidgetItem *total = table->item(row, table->columnCount() - 1);
                bold[row] = total->font().bold() && total->foreground().color() != table->palette().text().color();
            }
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
        });
        form->dayListMenu()->hoursAction()->trigger();

        QCOMPARE(seen, QStringList({"Employee|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|Total",
                                    "Ann|9.00|9.00|9.00|9.00|9.00|0.00|0.00|45.00",
                                    "Bob|8.00|0.00|0.00|0.00|0.00|0.00|0.00|8.00"}));
        QVERIFY(bold[0] && !bold[1]);
        QVERIFY(!editable);
        QVERIFY(!form->findChild<app::WeeklyHoursDialog *>());
        QVERIFY(data.fakes.messages.shown.isEmpty());
    }
};

QTEST_MAIN(TestDayListMenu)
#include "tst_daylistmenu.moc"
