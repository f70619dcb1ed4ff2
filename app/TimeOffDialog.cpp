/*
 * Shows and edits one employee's time-off periods. The table is read-only, so changes happen only
 * through the date fields with Add, or through Delete on the selected row. Each change is written
 * under an ErrorTrap and pushed as an undo step. The table is then reloaded, and a Rules change is
 * announced to the session so other windows can follow.
 */
#include "app/TimeOffDialog.h"

#include "session/WorkSession.h"
#include "planstore/PlanSteps.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace app {

TimeOffDialog::TimeOffDialog(session::WorkSession &session, qint64 employeeId, const QString &name, QWidget *parent)
    : QDialog(parent), m_session(session), m_employeeId(employeeId)
{
    setWindowTitle(QStringLiteral("Time Off of %1").arg(name));
    auto *layout = new QVBoxLayout(this);
    // NoEditTriggers below keeps cell edits out, so no write path starts from the table itself.
    m_periods = new QTableWidget(0, 3, this);
    m_periods->setHorizontalHeaderLabels({QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Reason")});
    m_periods->verticalHeader()->hide();
    m_periods->horizontalHeader()->setStretchLastSection(true);
    m_periods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_periods->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_periods->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_periods);

    auto *fields = new QFormLayout;
    // Both date fields start at the session clock's date, not the system's.
    const QDate today = session.services().clock.today();
    // Takes the addresses of the two members so one loop builds and sets up both date edits alike.
    for (QDateEdit **edit : {&m_from, &m_to}) {
        *edit = new QDateEdit(today, this);
        (*edit)->setCalendarPopup(true);
        (*edit)->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_reason = new QComboBox(this);
    m_reason->setEditable(true);
    // The first item is empty so no reason is the default; editable so any reason can be typed.
    m_reason->addItems({QString(), QStringLiteral("Holiday"), QStringLiteral("Leave"), QStringLiteral("Sick")});
    fields->addRow(QStringLiteral("From:"), m_from);
    fields->addRow(QStringLiteral("To:"), m_to);
    fields->addRow(QStringLiteral("Reason:"), m_reason);
    layout->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    auto *remove = new QPushButton(QStringLiteral("Delete"), this);
    connect(add, &QPushButton::clicked, this, &TimeOffDialog::addPeriod);
    connect(remove, &QPushButton::clicked, this, &TimeOffDialog::deleteSelected);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    refresh();
}

void TimeOffDialog::refresh()
{
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("TimeOffDialog.refresh"));
    trap(100, [&] {
        // Loads only m_employeeId's periods.
        const std::vector<planning::TimeOff> periods = planning::loadTimeOff(m_session.db(), m_employeeId);
        m_periods->setRowCount(int(periods.size()));
        for (int row = 0; row < int(periods.size()); ++row) {
            const planning::TimeOff &period = periods[std::size_t(row)];
            const QStringList texts{planning::dateText(period.from), planning::dateText(period.to), period.reason};
            for (int column = 0; column < 3; ++column) {
                auto *item = new QTableWidgetItem(texts[column]);
                // The id is stored on every cell, so deleteSelected() finds it from whichever cell
                // selectedItems() lists first.
                item->setData(Qt::UserRole, period.id);
                m_periods->setItem(row, column, item);
            }
        }
    });
}

void TimeOffDialog::addPeriod()
{
    // Id 0 for a new period; the reason is trimmed, so a blank entry is stored as empty.
    const planning::TimeOff period{0, m_employeeId, m_from->date(), m_to->date(), m_reason->currentText().trimmed()};
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("TimeOffDialog.addPeriod"));
    trap(100, [&] {
        try {
            planning::TimeOff stored;
            planning::addTimeOff(m_session.db(), period, &stored);
            m_session.undoHistory().push(planning::timeOffAdded(stored));
        } catch (const planning::Refusal &refusal) {
            platform::MessageRequest box{refusal.description()};
            box.icon = platform::MessageIcon::Warning;
            m_session.services().messages.show(box);
        }
    });
    // Reloads and announces even when the add failed, so the table always matches the store.
    refresh();
    // A time-off change is announced as a rules change.
    m_session.announce(session::Change::Rules);
}

void TimeOffDialog::deleteSelected()
{
    const QList<QTableWidgetItem *> selected = m_periods->selectedItems();
    // With no row selected, nothing is deleted and nothing is announced.
    if (selected.isEmpty())
        return;
    const qint64 id = selected.first()->data(Qt::UserRole).toLongLong();
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("TimeOffDialog.deleteSelected"));
    trap(100, [&] {
        planning::TimeOff gone;
        // gone receives the deleted period so the undo step can bring it back.
        planning::deleteTimeOff(m_session.db(), id, &gone);
        m_session.undoHistory().push(planning::timeOffDeleted(gone));
    });
    refresh();
    m_session.announce(session::Change::Rules);
}

} // namespace app
