#include "app/EmployeeMenu.h"

#include "app/AvailabilityRulesDialog.h"
#include "app/Form1.h"
#include "app/TimeOffDialog.h"
#include "app/WeekTablePrints.h"
#include "planning/WeekStore.h"
#include "platform/ErrorTrap.h"

#include <QComboBox>
#include <QMenu>

namespace app {

EmployeeMenu::EmployeeMenu(Form1 &form) : QObject(&form), m_form(form)
{
    QComboBox *list = form.cboName();
    m_menu = new QMenu(list);
    m_menu->setObjectName(QStringLiteral("mnuEmployeeList"));
    m_availability = m_menu->addAction(QStringLiteral("Availability and Rules..."), this,
                                       &EmployeeMenu::mnuAvailabilityRules_Click);
    m_timeOff = m_menu->addAction(QStringLiteral("Time Off..."), this, &EmployeeMenu::mnuTimeOff_Click);
    m_menu->addSeparator();
    // Every employee's week to hand out, as "table --per-employee" writes it.
    m_menu->addAction(QStringLiteral("Each Person's Week..."), this, [&form] { exportPersonWeeks(form, &form); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &EmployeeMenu::popup);
}

void EmployeeMenu::prepare()
{
    const int position = m_form.cboName()->currentIndex();
    m_availability->setEnabled(position >= 0 && position < m_form.employeeIds().size());
    m_timeOff->setEnabled(m_availability->isEnabled());
}

void EmployeeMenu::popup(const QPoint &position)
{
    prepare();
    m_menu->popup(m_form.cboName()->mapToGlobal(position));
}

void EmployeeMenu::mnuAvailabilityRules_Click()
{
    const int position = m_form.cboName()->currentIndex();
    if (position < 0 || position >= m_form.employeeIds().size())
        return;
    showAvailabilityRules(m_form, m_form.employeeIds().at(position), m_form.cboName()->currentText());
}

void showAvailabilityRules(Form1 &form, qint64 employeeId, const QString &name, QWidget *parent)
{
    platform::ErrorTrap trap(form.services().messages, QStringLiteral("Form1.mnuAvailabilityRules_Click"));
    trap(100, [&] {
        AvailabilityRulesDialog dialog(form.services().messages, form.dbConnection(), employeeId, name,
                                       parent ? parent : &form);
        dialog.exec();
        if (dialog.savedStep()) {
            form.undoHistory().push(*dialog.savedStep());
            emit form.weekChanged();
        }
    });
}

void EmployeeMenu::mnuTimeOff_Click()
{
    const int position = m_form.cboName()->currentIndex();
    if (position < 0 || position >= m_form.employeeIds().size())
        return;
    platform::ErrorTrap trap(m_form.services().messages, QStringLiteral("Form1.mnuTimeOff_Click"));
    trap(100, [&] {
        TimeOffDialog dialog(m_form, m_form.employeeIds().at(position), m_form.cboName()->currentText());
        dialog.exec();
    });
}

} // namespace app
