#pragma once
// "Edit Shift": the employee, time in and time out of one shift of the day list.
// The times are the time lists' entries or typed in any form the lists read;
// the save is the caller's (through the overlap rule), and the dialog stays
// open when it is refused.

#include "store/Roster.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QDialogButtonBox;

namespace app {

class EditShiftDialog final : public QDialog {
    Q_OBJECT
public:
    // True when saved; false keeps the dialog open (the caller has said why).
    using Save = std::function<bool(qint64 employeeId, QTime timeIn, QTime timeOut)>;

    EditShiftDialog(const std::vector<store::Employee> &roster, const QStringList &times,
                    const store::ShiftRecord &shift, Save save, QWidget *parent = nullptr);

    QComboBox *employee() const { return m_employee; }
    QComboBox *timeIn() const { return m_timeIn; }
    QComboBox *timeOut() const { return m_timeOut; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    // An employee and two times of day: OK is enabled.
    bool complete() const;
    void save();

    Save m_save;
    QComboBox *m_employee;
    QComboBox *m_timeIn;
    QComboBox *m_timeOut;
    QDialogButtonBox *m_buttons;
};

} // namespace app
