/*
 * Shows the saved weeks, the working week's state and an hours history, and turns the dialog's
 * buttons into saves, opens and deletes on the session's database. Every action runs inside a
 * platform::ErrorTrap and ends with refresh, which reads all three sections again from
 * m_session.db(). Changes that a planning rule may refuse go through refusedTold, so a
 * planning::Refusal reaches the user as a warning while any other exception is left to the trap.
 * The selected week is read back from the date text in column 0 of m_weeks, so that column's
 * format must stay what planning::dateFromText parses.
 */
#include "app/WeeksDialog.h"

#include "session/WorkSession.h"
#include "planning/PayAndLimits.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekHistory.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/TimeText.h"
#include "store/WeekTools.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// Foreground of a history cell for a week whose hours are outside the employee's limits.
const QColor kOutsideLimitsColour(176, 0, 0);

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignRight)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

// Starts with no rows; single selection matters because selectedMonday reads only the first
// selected item.
QTableWidget *table(QWidget *parent, const QStringList &headers)
{
    auto *widget = new QTableWidget(0, int(headers.size()), parent);
    widget->setHorizontalHeaderLabels(headers);
    widget->verticalHeader()->hide();
    widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    widget->setSelectionBehavior(QAbstractItemView::SelectRows);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    return widget;
}

// No is the default answer, so accepting the default neither replaces, discards nor deletes.
bool askYes(platform::Services &services, const QString &text)
{
    platform::MessageRequest question{text};
    question.icon = platform::MessageIcon::Question;
    question.buttons = platform::MessageButtons::YesNo;
    question.defaultAnswer = platform::MessageAnswer::No;
    return services.messages.show(question) == platform::MessageAnswer::Yes;
}

// Shows a message with one icon; the answer is not used.
void tell(platform::Services &services, const QString &text, platform::MessageIcon icon)
{
    platform::MessageRequest box{text};
    box.icon = icon;
    services.messages.show(box);
}

// Runs a change a rule may refuse; the refusal is told, not reported as an error.
template <class Change>
bool refusedTold(platform::Services &services, Change &&change)
{
    // Returns true when the change ran through; only planning::Refusal is caught here, and any
    // other exception passes on to the caller's trap.
    try {
        change();
        return true;
    } catch (const planning::Refusal &refusal) {
        tell(services, refusal.description(), platform::MessageIcon::Warning);
        return false;
    }
}

} // namespace

// With no date the text says the working week is unsaved; otherwise it gives the date and adds "
// (unsaved changes)" when changed is true.
QString workingWeekText(const std::optional<QDate> &monday, bool changed)
{
    if (!monday)
        return changed ? QStringLiteral("Working week not saved yet (unsaved changes)")
                       : QStringLiteral("Working week not saved yet");
    return QStringLiteral("Week of %1%2").arg(planning::dateText(*monday),
                                               changed ? QStringLiteral(" (unsaved changes)") : QString());
}

WeeksDialog::WeeksDialog(session::WorkSession &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Weeks"));
    auto *layout = new QVBoxLayout(this);
    m_state = new QLabel(this);
    layout->addWidget(m_state);

    auto *weeksRow = new QHBoxLayout;
    m_weeks = table(this, {QStringLiteral("Date"), QStringLiteral("Week"), QStringLiteral("Shifts"),
                           QStringLiteral("Hours"), QStringLiteral("Cost")});
    m_weeks->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    weeksRow->addWidget(m_weeks, 1);
    auto *buttons = new QVBoxLayout;
    // Adds a button to the side column; buttons that need a selection are collected so the
    // selection handler can enable and disable them together.
    const auto button = [&](const QString &text, auto slot, bool needsSelection) {
        auto *push = new QPushButton(text, this);
        connect(push, &QPushButton::clicked, this, slot);
        buttons->addWidget(push);
        if (needsSelection)
            m_needSelection << push;
    };
    button(QStringLiteral("Save Current Week As..."), [this] { saveAs(); }, false);
    button(QStringLiteral("Open"), [this] { openSelected(false); }, true);
    button(QStringLiteral("Open As Next Week"), [this] { openSelected(true); }, true);
    button(QStringLiteral("Delete"), [this] { deleteSelected(); }, true);
    buttons->addStretch();
    weeksRow->addLayout(buttons);
    layout->addLayout(weeksRow, 1);
    // Buttons that act on a week are enabled only while a row is selected.
    connect(m_weeks, &QTableWidget::itemSelectionChanged, this, [this] {
        for (QPushButton *push : m_needSelection)
            push->setEnabled(selectedMonday().has_value());
    });

    auto *historyRow = new QHBoxLayout;
    historyRow->addWidget(new QLabel(QStringLiteral("Hours of the last"), this));
    m_lastWeeks = new QSpinBox(this);
    // From 1 to 520 weeks; the default count comes from planning.
    m_lastWeeks->setRange(1, 520);
    m_lastWeeks->setValue(planning::kDefaultHistoryWeeks);
    historyRow->addWidget(m_lastWeeks);
    historyRow->addWidget(new QLabel(QStringLiteral("saved weeks"), this));
    historyRow->addStretch();
    layout->addLayout(historyRow);
    // Created without columns; refresh sets the headers, because the number of week columns
    // follows the weeks found.
    m_history = table(this, {});
    layout->addWidget(m_history, 2);
    // Changing the count reruns the whole refresh, the saved weeks and the state included.
    connect(m_lastWeeks, &QSpinBox::valueChanged, this, &WeeksDialog::refresh);

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    resize(760, 560);
    // Fills all three sections once before the dialog is shown.
    refresh();
}

void WeeksDialog::refresh()
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeeksDialog.refresh"));
    platform::db::Connection &db = m_session.db();
    // Each section runs under its own trap code, so one that throws still leaves the other
    // sections to be filled.
    trap(100, [&] {
        const planning::WorkingWeekState state = planning::workingWeekState(db);
        m_state->setText(workingWeekText(state.monday, state.changed));
    });
    trap(101, [&] {
        const std::vector<planning::SavedWeekSummary> weeks = planning::listWeeks(db);
        m_weeks->setRowCount(int(weeks.size()));
        for (int row = 0; row < int(weeks.size()); ++row) {
            // Rows show the list in reverse: row 0 is the last week that listWeeks returns.
            const planning::SavedWeekSummary &week = weeks[std::size_t(weeks.size()) - 1 - std::size_t(row)];
            m_weeks->setItem(row, 0, cell(planning::dateText(week.monday), Qt::AlignLeft));
            m_weeks->setItem(row, 1, cell(week.weekText, Qt::AlignLeft));
            m_weeks->setItem(row, 2, cell(QString::number(week.shifts)));
            m_weeks->setItem(row, 3, cell(store::hoursText(week.seconds)));
            // A week with no cost value gets an empty Cost cell.
            m_weeks->setItem(row, 4, cell(week.cost ? planning::moneyText(*week.cost) : QString()));
        }
        m_weeks->resizeColumnToContents(0);
        // Rows were just replaced and the selection may be gone, so the buttons are checked again.
        for (QPushButton *push : m_needSelection)
            push->setEnabled(selectedMonday().has_value());
    });
    trap(102, [&] {
        const planning::History history = planning::weekHistory(db, m_lastWeeks->value());
        QStringList headers{QStringLiteral("Employee")};
        for (const QDate monday : history.mondays)
            headers << monday.toString(QStringLiteral("yyyy-MM-dd"));
        headers << QStringLiteral("Total") << QStringLiteral("Average") << QStringLiteral("Min") << QStringLiteral("Max");
        if (history.anyWage)
            headers << QStringLiteral("Cost");
        // clear removes the old items and header labels before the new column count is set.
        m_history->clear();
        m_history->setColumnCount(int(headers.size()));
        m_history->setHorizontalHeaderLabels(headers);
        m_history->setRowCount(int(history.rows.size()));
        for (int row = 0; row < int(history.rows.size()); ++row) {
            const planning::HistoryRow &hours = history.rows[std::size_t(row)];
            int column = 0;
            m_history->setItem(row, column++, cell(hours.name, Qt::AlignLeft));
            for (std::size_t week = 0; week < hours.seconds.size(); ++week) {
                QTableWidgetItem *item = cell(store::hoursText(hours.seconds[week]));
                // Each week's cell turns red when that week's hours fall outside the employee's
                // limits.
                if (hours.outsideLimits(week))
                    item->setForeground(kOutsideLimitsColour);
                m_history->setItem(row, column++, item);
            }
            m_history->setItem(row, column++, cell(store::hoursText(hours.total())));
            // Adds 0.5 before truncating, so an average of 3599.5 seconds shows as 3600 and 3599.4
            // as 3599.
            m_history->setItem(row, column++, cell(store::hoursText(int(hours.averageSeconds() + 0.5))));
            m_history->setItem(row, column++, cell(planning::hoursNumber(hours.rules.minHours)));
            m_history->setItem(row, column++, cell(planning::hoursNumber(hours.rules.maxHours)));
            // Cost is the last column, so the column index is not advanced.
            if (history.anyWage)
                m_history->setItem(row, column, cell(hours.cost ? planning::moneyText(*hours.cost) : QString()));
        }
        m_history->resizeColumnsToContents();
    });
}

std::optional<QDate> WeeksDialog::selectedMonday() const
{
    const QList<QTableWidgetItem *> selected = m_weeks->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // The date is parsed back from the Date column's text, so it must round-trip through dateText
    // and dateFromText.
    return planning::dateFromText(m_weeks->item(selected.first()->row(), 0)->text());
}

void WeeksDialog::saveAs()
{
    QDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Save Current Week As"));
    auto *layout = new QVBoxLayout(&ask);
    layout->addWidget(new QLabel(QStringLiteral("The week of (its Monday is used):"), &ask));
    // The working week's own date; today's week while it has none.
    auto *date = new QDateEdit(m_session.weekDate().value_or(planning::mondayOf(m_session.services().clock.today())), &ask);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    layout->addWidget(date);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    layout->addWidget(buttons);
    // Only an accepted dialog saves; the chosen date is read from the calendar field after exec
    // returns.
    if (ask.exec() == QDialog::Accepted)
        saveAs(date->date());
}

void WeeksDialog::saveAs(QDate date)
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeeksDialog.saveAs"));
    // Any day picked is turned into the Monday of its week, and everything below uses that Monday.
    const QDate monday = planning::mondayOf(date);
    trap(100, [&] {
        const planning::WeekSettings settings = m_session.settingsSavedAs(monday);
        // Replace is true when a saved week already exists at that Monday; it is both the reason
        // to ask and the flag passed to saveWeek.
        const bool replace = planning::loadSavedWeek(m_session.db(), monday).has_value();
        if (replace && !askYes(m_session.services(), QStringLiteral("Replace the saved week of %1 with the working week?")
                                           .arg(planning::dateText(monday))))
            return;
        // Another window saving the same date meanwhile makes the save refuse, and say so.
        if (refusedTold(m_session.services(), [&] { planning::saveWeek(m_session.db(), monday, settings, replace); }))
            m_session.takeWeek(settings, monday, monday);
    });
    // Refreshes even after a cancel, refusal or error, so the lists show what the database now
    // holds.
    refresh();
}

void WeeksDialog::openSelected(bool asNextWeek)
{
    const std::optional<QDate> monday = selectedMonday();
    // Opening as next week gives the target date kDays after the saved week's Monday.
    if (monday)
        open(*monday, asNextWeek ? std::optional<QDate>(monday->addDays(store::kDays)) : std::nullopt);
}

void WeeksDialog::openWorkingWeekAsNext()
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeeksDialog.openWorkingWeekAsNext"));
    std::optional<QDate> monday;
    // Returns at once when the trap reports that this lookup failed.
    if (!trap(100, [&] {
            monday = m_session.weekDate();
            // A date with no saved week behind it is treated like no date, which leads to the
            // "save first" message.
            if (monday && !planning::loadSavedWeek(m_session.db(), *monday))
                monday.reset();
        }))
        return;
    if (!monday) {
        tell(m_session.services(), QStringLiteral("The working week is not saved: save it first (Save Week As...), "
                                                  "then open it as the next week."),
             platform::MessageIcon::Information);
        return;
    }
    // The working week's saved week is opened under the date of the following week.
    open(*monday, monday->addDays(store::kDays));
}

void WeeksDialog::open(QDate monday, std::optional<QDate> as)
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeeksDialog.open"));
    platform::db::Connection &db = m_session.db();
    std::optional<planning::OpenedWeek> opened;
    trap(100, [&] {
        // discard is true only when the working week has changes; it is passed to openWeek, so
        // changes are dropped only after the user agrees.
        const bool discard = planning::workingWeekState(db).changed;
        if (discard && !askYes(m_session.services(), QStringLiteral("The working week has changes that are in no saved week. "
                                                      "Discard them and open the week of %1?")
                                           .arg(planning::dateText(monday))))
            return;
        // The week's texts follow its new date; every view reads the week again.
        refusedTold(m_session.services(), [&] { opened = m_session.openWeek(monday, as, discard); });
    });
    // Nothing was opened when the user said no, the rule refused, or the trap caught an error.
    if (!opened)
        return;
    // Lists each shift left out because its employee was deleted since the save, one line each
    // with name, position, day and both times.
    if (!opened->leftOut.empty()) {
        QStringList lines;
        for (const planning::SavedShift &shift : opened->leftOut)
            lines << QStringLiteral("%1 (%2), %3 %4 to %5")
                         .arg(shift.name, shift.position, store::dayName(shift.day),
                              platform::longTimeText(shift.timeIn), platform::longTimeText(shift.timeOut));
        tell(m_session.services(), QStringLiteral("Left out, as their employees were deleted since:\n") + lines.join(QLatin1Char('\n')),
             platform::MessageIcon::Information);
    }
    refresh();
}

void WeeksDialog::deleteSelected()
{
    const std::optional<QDate> monday = selectedMonday();
    // Asks only when a row is selected; a No leaves the saved week in place.
    if (!monday || !askYes(m_session.services(), QStringLiteral("Delete the saved week of %1?").arg(planning::dateText(*monday))))
        return;
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("WeeksDialog.deleteSelected"));
    // A refusal is told as a warning, while any other error goes to this trap.
    trap(100, [&] { refusedTold(m_session.services(), [&] { planning::deleteWeek(m_session.db(), *monday); }); });
    refresh();
}

} // namespace app
