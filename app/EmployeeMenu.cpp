/*
 * Builds the employee box's context menu and runs its dialogs. The menu is shown through the box's
 * custom context-menu signal. popup() calls prepare() first, so the two per-employee actions are
 * enabled only while selectedId() finds the box's current index inside the id list. The ids are
 * held by reference and are read position for position against the box's entries.
 * showAvailabilityRules is a free function: a saved dialog becomes one undo step followed by a
 * Rules change announcement.
 */
#include "app/EmployeeMenu.h"

#include "app/AvailabilityRulesDialog.h"
#include "app/TimeOffDialog.h"
#include "app/WeekTablePrints.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "session/WorkSession.h"

#include <QComboBox>
#include <QMenu>

namespace app {

// The object's parent is the list box, so the menu handler is deleted with it.
EmployeeMenu::EmployeeMenu(session::WorkSession &session, QComboBox *list, const QList<qint64> &ids)
    : QObject(list), m_session(session), m_list(list), m_ids(ids)
{
    m_menu = new QMenu(list);
    m_menu->setObjectName(QStringLiteral("mnuEmployeeList"));
    m_availability = m_menu->addAction(QStringLiteral("Availability and Rules..."), this,
                                       &EmployeeMenu::mnuAvailabilityRules_Click);
    m_timeOff = m_menu->addAction(QStringLiteral("Time Off..."), this, &EmployeeMenu::mnuTimeOff_Click);
    m_menu->addSeparator();
    // Every employee's week to hand out, as "table --per-employee" writes it.
    m_menu->addAction(QStringLiteral("Each Person's Week..."), this, [this] { exportPersonWeeks(m_session, m_list->window()); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &EmployeeMenu::popup);
}

std::optional<qint64> EmployeeMenu::selectedId() const
{
    // The index is -1 when nothing is selected. It is also rejected when it lies past the end of
    // the id list, for example while the box and the ids disagree in length.
    const int position = m_list->currentIndex();
    if (position < 0 || position >= m_ids.size())
        return std::nullopt;
    return m_ids.at(position);
}

void EmployeeMenu::prepare()
{
    m_availability->setEnabled(selectedId().has_value());
    // Both actions follow one selectedId() test.
    m_timeOff->setEnabled(m_availability->isEnabled());
}

void EmployeeMenu::popup(const QPoint &position)
{
    prepare();
    m_menu->popup(m_list->mapToGlobal(position));
}

void EmployeeMenu::mnuAvailabilityRules_Click()
{
    if (const auto id = selectedId())
        showAvailabilityRules(m_session, *id, m_list->currentText(), m_list->window());
}

void showAvailabilityRules(session::WorkSession &session, qint64 employeeId, const QString &name, QWidget *parent)
{
    platform::ErrorTrap trap(session.services().messages, QStringLiteral("Form1.mnuAvailabilityRules_Click"));
    trap(100, [&] {
        AvailabilityRulesDialog dialog(session.services().messages, session.db(), employeeId, name, parent);
        dialog.exec();
        // savedStep() is empty when the dialog saved nothing, and then there is neither an undo
        // step nor an announcement.
        if (dialog.savedStep()) {
            session.undoHistory().push(*dialog.savedStep());
            session.announce(session::Change::Rules);
        }
    });
}

void EmployeeMenu::mnuTimeOff_Click()
{
    // The selection is tested here as well, so a direct call without prepare() still opens no
    // dialog for nobody.
    const auto id = selectedId();
    if (!id)
        return;
    platform::ErrorTrap trap(m_session.services().messages, QStringLiteral("Form1.mnuTimeOff_Click"));
    trap(100, [&] {
        TimeOffDialog dialog(m_session, *id, m_list->currentText(), m_list->window());
        dialog.exec();
    });
}

} // namespace app
