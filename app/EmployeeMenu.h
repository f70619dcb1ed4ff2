#pragma once
// The employee list's context menu: "Availability and Rules..." and "Time
// Off..." for the selected employee, and "Each Person's Week..." of everyone.
// The main window keeps its controls; this lives only here.

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QAction;
class QMenu;
class QPoint;
class QComboBox;
class QWidget;

namespace session {
class WorkSession;
}

namespace app {

// The "Availability and Rules" dialog of an employee; a save is one undo step and
// open views of the week follow it. The dialog stands over parent.
void showAvailabilityRules(session::WorkSession &session, qint64 employeeId, const QString &name, QWidget *parent);

class EmployeeMenu final : public QObject {
    Q_OBJECT
public:
    // list: the employee names, in the order of ids.
    EmployeeMenu(session::WorkSession &session, QComboBox *list, const QList<qint64> &ids);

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

    // The selected employee's id; nullopt when none is.
    std::optional<qint64> selectedId() const;

    session::WorkSession &m_session;
    QComboBox *m_list;
    const QList<qint64> &m_ids;
    QMenu *m_menu;
    QAction *m_availability;
    QAction *m_timeOff;
};

} // namespace app
