#pragma once
// The employee list's context menu: "Availability and Rules..." and "Time
// Off..." for the selected employee, and "Each Person's Week..." of everyone.
// The main window keeps its controls; this lives only here.

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPoint;
class QWidget;

namespace app {

class Form1;

// The "Availability and Rules" dialog of an employee; a save is one undo step and
// open views of the week follow it. The dialog stands over parent, the main
// window when none is given.
void showAvailabilityRules(Form1 &form, qint64 employeeId, const QString &name, QWidget *parent = nullptr);

class EmployeeMenu final : public QObject {
    Q_OBJECT
public:
    explicit EmployeeMenu(Form1 &form);

    QMenu *menu() const { return m_menu; }
    QAction *availabilityAction() const { return m_availability; }
    QAction *timeOffAction() const { return m_timeOff; }

    // Enabled while an employee is selected.
    void prepare();
    // Under its own error report: the dialog of the selected employee.
    void mnuAvailabilityRules_Click();
    void mnuTimeOff_Click();

private:
    void popup(const QPoint &position);

    Form1 &m_form;
    QMenu *m_menu;
    QAction *m_availability;
    QAction *m_timeOff;
};

} // namespace app
