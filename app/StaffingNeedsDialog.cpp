/*
 * Edits the week's staffing needs and shows their coverage. refresh() reloads the week from the
 * store, fills the table and the position list, and recomputes the chart. Adding, editing,
 * deleting and copying first check each need through needFrom(), then write it inside change().
 * change() reports failures, pushes one undo step and announces a needs change to the session. The
 * session's changed signal is connected to refresh(), so the window redraws from the store after
 * its own changes, after refused ones and after undo elsewhere.
 */
#include "app/StaffingNeedsDialog.h"

#include "app/CoverageChart.h"
#include "app/SessionActions.h"
#include "session/WorkSession.h"
#include "planning/Coverage.h"
#include "planstore/PlanSteps.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "store/DaySet.h"
#include "store/Ranges.h"

#include <QComboBox>
#include <QMenu>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// Matches the order of the header labels and of the texts that refresh() writes.
enum Column { DayColumn, PositionColumn, FromColumn, ToColumn, CountColumn };

} // namespace

StaffingNeedsDialog::StaffingNeedsDialog(session::WorkSession &session, int day, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Staffing Needs"));

    // A day, or several at once: the offered groups, or typed as "mon-fri" or "mon,wed".
    m_newDay = new QComboBox(this);
    m_newDay->setEditable(true);
    // Day names come first, so an item's index is its day number; the groups follow from index
    // kDays on.
    for (int day = 0; day < store::kDays; ++day)
        m_newDay->addItem(store::dayName(day));
    m_newDay->addItems({QStringLiteral("Weekdays"), QStringLiteral("Weekend"), QStringLiteral("All")});
    // A negative day falls back to the first day.
    m_newDay->setCurrentIndex(std::max(0, day));
    m_newDay->setToolTip(QStringLiteral("A day, or several: ") + store::kDaySetHelp + QLatin1Char('.'));
    m_newPosition = new QComboBox(this);
    m_newPosition->setEditable(true);
    m_newFrom = new QLineEdit(platform::shortTimeText(9 * 60), this);
    m_newTo = new QLineEdit(platform::shortTimeText(17 * 60), this);
    m_newCount = new QSpinBox(this);
    // The spin box already keeps the count between 1 and 999; needFrom() checks it against
    // kNeedCountRange as well.
    m_newCount->setRange(1, 999);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    connect(m_add, &QPushButton::clicked, this, &StaffingNeedsDialog::addNeed);
    // The add row, each field with its label.
    auto *fields = new QHBoxLayout;
    const std::pair<const char *, QWidget *> labelled[] = {{"Day:", m_newDay},   {"Position:", m_newPosition},
                                                           {"From:", m_newFrom}, {"To:", m_newTo},
                                                           {"Count:", m_newCount}};
    for (const auto &[caption, widget] : labelled) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(widget);
        fields->addWidget(label);
        // Position stretches twice as much as the two time fields; the day and count fields do not
        // stretch.
        fields->addWidget(widget, widget == m_newPosition ? 2 : widget == m_newFrom || widget == m_newTo ? 1 : 0);
    }
    fields->addWidget(m_add);
    m_add->setDefault(true); // Enter in the add row adds the need

    m_table = new QTableWidget(0, 5, this);
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Day"), QStringLiteral("Position"), QStringLiteral("From"), QStringLiteral("To"),
         QStringLiteral("Count")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(PositionColumn, QHeaderView::Stretch);
    connect(m_table, &QTableWidget::itemChanged, this, &StaffingNeedsDialog::needEdited);
    // The needs' context menu: the selected need's day copied to others.
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // With no current row, item is null and from is -1, which disables the copy submenu.
        const QTableWidgetItem *item = m_table->item(m_table->currentRow(), DayColumn);
        const int from = item ? store::dayFromName(item->text()) : -1;
        QMenu menu(this);
        QMenu *copy = menu.addMenu(QStringLiteral("Copy Day's Needs To..."));
        copy->setEnabled(from >= 0);
        const auto offer = [&](const QString &caption, const QString &days) {
            std::vector<int> targets = *store::daysFromText(days);
            // Removes the source day so a group such as "weekdays" never copies a day onto itself.
            std::erase(targets, from);
            // targets is captured by value because offer's local vector is gone before the action
            // runs.
            copy->addAction(caption, this, [this, from, targets] { copyDayNeeds(from, targets); });
        };
        for (int day = 0; day < store::kDays; ++day) {
            if (day != from)
                offer(store::dayName(day), store::dayName(day));
        }
        copy->addSeparator();
        offer(QStringLiteral("Weekdays"), QStringLiteral("weekdays"));
        offer(QStringLiteral("Weekend"), QStringLiteral("weekend"));
        offer(QStringLiteral("Every Other Day"), QStringLiteral("all"));
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    connect(m_delete, &QPushButton::clicked, this, &StaffingNeedsDialog::deleteSelected);

    m_interval = new QComboBox(this);
    m_interval->addItems({QStringLiteral("Hourly"), QStringLiteral("Half-hour"), QStringLiteral("15 minutes")});
    // The combo index follows the session interval's enum value, and refresh() maps indexes 0, 1
    // and 2 back to Hourly, HalfHour and QuarterHour.
    m_interval->setCurrentIndex(int(session.interval()));
    // Changing it redraws the chart at the new interval; the table itself is unchanged.
    connect(m_interval, &QComboBox::currentIndexChanged, this, &StaffingNeedsDialog::refresh);
    auto *chartHead = new QHBoxLayout;
    chartHead->addWidget(new QLabel(QStringLiteral("Coverage:"), this), 1);
    chartHead->addWidget(m_delete);
    chartHead->addWidget(m_interval);

    m_chart = new CoverageChart(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_chart);
    scroll->setWidgetResizable(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_table, 1);
    layout->addLayout(chartHead);
    layout->addWidget(scroll, 2);
    resize(900, 640);

    // Undo and redo follow, whether done here or in the main window.
    connect(&session, &session::WorkSession::changed, this, &StaffingNeedsDialog::refresh);
    addUndoKeys(session, this);
    refresh();
}

void StaffingNeedsDialog::refresh()
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("StaffingNeedsDialog.refresh"));
    trap(100, [&] {
        const planning::Week week = planning::loadWeek(m_session.db());
        // Without the blocker, each setItem below would fire itemChanged and needEdited() would
        // write every row back to the store.
        const QSignalBlocker block(m_table);
        m_table->setRowCount(int(week.needs.size()));
        for (int row = 0; row < int(week.needs.size()); ++row) {
            const planning::Need &need = week.needs[std::size_t(row)];
            const QStringList texts{store::dayName(need.day), need.position, platform::shortTimeText(need.from), platform::shortTimeText(need.to),
                                    QString::number(need.count)};
            for (int column = 0; column < int(texts.size()); ++column) {
                auto *item = new QTableWidgetItem(texts[column]);
                // Every cell carries the need's id, so an edit in any column leads back to its
                // need.
                item->setData(Qt::UserRole, need.id);
                m_table->setItem(row, column, item);
            }
        }
        // The positions offered for a new need: the roster's and the needs' own.
        QStringList positions;
        QSet<QString> seen;
        for (const planning::EmployeePlan &plan : week.employees) {
            // Keyed by positionKey, so positions equal under that key appear once, using the first
            // trimmed spelling.
            if (!seen.contains(planning::positionKey(plan.employee.position))) {
                seen.insert(planning::positionKey(plan.employee.position));
                positions << plan.employee.position.trimmed();
            }
        }
        positions.sort(Qt::CaseInsensitive);
        const QString typed = m_newPosition->currentText();
        m_newPosition->clear();
        m_newPosition->addItems(positions);
        // Text the user has typed survives the reload; an empty field takes the first position, or
        // stays empty when there are none.
        m_newPosition->setCurrentText(typed.isEmpty() ? positions.value(0) : typed);

        const auto interval = m_interval->currentIndex() == 2   ? planning::Interval::QuarterHour
                              : m_interval->currentIndex() == 1 ? planning::Interval::HalfHour
                                                                : planning::Interval::Hourly;
        m_chart->setCoverage(planning::computeCoverage(week, interval));
    });
}

std::optional<planning::Need> StaffingNeedsDialog::needFrom(const QString &day, const QString &position,
                                                             const QString &from, const QString &to,
                                                             const QString &count)
{
    const int dayIndex = store::dayFromName(day.trimmed());
    const auto fromMinutes = planning::minutesFromText(from), toMinutes = planning::minutesFromText(to);
    const auto heads = store::numberInRange(store::kNeedCountRange, count);
    QString error;
    // Checks run in order and only the first error is reported: day, then times, then count, then
    // needRefusal.
    if (dayIndex < 0)
        error = QStringLiteral("%1 is no day: use Monday to Sunday.").arg(platform::quotedField(day));
    else if (!fromMinutes || !toMinutes)
        error = QStringLiteral("%1 is no time of day: write it as %2.")
                    .arg(platform::quotedField(fromMinutes ? to : from), platform::shortTimeText(QTime(9, 15)));
    else if (!heads)
        error = store::rangeRefusal(store::kNeedCountRange, count);
    // Built with fallbacks (0, 0, 1) even when an error is already set; needRefusal only sees it
    // when every field parsed.
    const planning::Need need{0, dayIndex, position, fromMinutes.value_or(0), toMinutes.value_or(0),
                              int(heads.value_or(1))};
    if (error.isEmpty())
        error = planning::needRefusal(need);
    if (!error.isEmpty()) {
        m_session.services().messages.inform(error);
        // The id stays 0 here; needEdited() sets the stored id itself.
        return std::nullopt;
    }
    return need;
}

void StaffingNeedsDialog::change(const char *where, const std::function<void()> &work)
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("StaffingNeedsDialog.%1").arg(QLatin1String(where)));
    trap(100, [&] {
        try {
            work();
        } catch (const planning::Refusal &refusal) {
            // A Refusal is told as information; any other failure is left to the trap's report.
            m_session.services().messages.inform(refusal.description());
        }
    });
    // Runs even after a refusal or failure, so a refused cell edit goes back to the stored value.
    m_session.announce(session::Change::Needs); // refreshes this window too
}

void StaffingNeedsDialog::addNeed()
{
    const auto days = store::daysFromText(m_newDay->currentText());
    if (!days) {
        m_session.services().messages.inform(
            QStringLiteral("%1 is no day: use %2.").arg(platform::quotedField(m_newDay->currentText()), store::kDaySetHelp));
        return;
    }
    std::vector<planning::Need> needs;
    // Every day is checked before anything is written, so one bad day adds nothing.
    for (int day : *days) {
        const auto need = needFrom(store::dayName(day), m_newPosition->currentText(), m_newFrom->text(), m_newTo->text(),
                                   QString::number(m_newCount->value()));
        if (!need)
            return;
        needs.push_back(*need);
    }
    change("addNeed", [&] {
        std::vector<planning::Need> added;
        planning::addNeeds(m_session.db(), needs, &added);
        // One day gives a single need step; several days, such as a "mon-fri" entry giving five
        // needs, give one grouped "Add Need" step.
        m_session.undoHistory().push(added.size() == 1 ? planning::needAdded(added.front())
                                                    : planning::needsAdded(QStringLiteral("Add Need"), added));
    });
}

void StaffingNeedsDialog::copyDayNeeds(int fromDay, const std::vector<int> &toDays)
{
    change("copyDayNeeds", [&] {
        std::vector<planning::Need> copies;
        for (const planning::Need &need : planning::loadNeeds(m_session.db())) {
            for (int day : toDays) {
                // Each need of fromDay is copied once to each target day, never back onto fromDay;
                // copies get id 0.
                if (need.day == fromDay && day != fromDay)
                    copies.push_back({0, day, need.position, need.from, need.to, need.count});
            }
        }
        if (copies.empty())
            return;
        std::vector<planning::Need> added;
        planning::addNeeds(m_session.db(), copies, &added);
        m_session.undoHistory().push(planning::needsAdded(QStringLiteral("Copy Day's Needs"), added));
    });
}

void StaffingNeedsDialog::deleteSelected()
{
    // Reads the id from the day cell of the current row; without a current row nothing happens.
    const QTableWidgetItem *item = m_table->item(m_table->currentRow(), DayColumn);
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    change("deleteSelected", [&] {
        planning::Need gone;
        // gone receives the deleted need so the undo step can restore it.
        planning::deleteNeed(m_session.db(), id, &gone);
        m_session.undoHistory().push(planning::needDeleted(gone));
    });
}

void StaffingNeedsDialog::needEdited(QTableWidgetItem *item)
{
    const int row = item->row();
    // Rebuilds the need from the whole row, since one changed cell alone does not describe it.
    const auto text = [&](int column) { return m_table->item(row, column)->text(); };
    auto need = needFrom(text(DayColumn), text(PositionColumn), text(FromColumn), text(ToColumn), text(CountColumn));
    if (!need) {
        refresh(); // back to what is stored
        return;
    }
    need->id = item->data(Qt::UserRole).toLongLong();
    change("needEdited", [&] {
        planning::Need before, after;
        planning::changeNeed(m_session.db(), *need, &before, &after);
        if (after != before) // the same need written another way is no step
            m_session.undoHistory().push(planning::needChanged(before, after));
    });
}

} // namespace app
