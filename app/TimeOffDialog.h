#pragma once
// "Time Off...": one employee's periods of time off (from, to, reason), with a
// new period's dates and reason, Add and Delete. Each addition and deletion is
// one undo step of the main window.

#include <QDialog>

class QComboBox;
class QDateEdit;
class QTableWidget;

namespace session {
class WorkSession;
}

namespace app {

class TimeOffDialog final : public QDialog {
    Q_OBJECT
public:
    TimeOffDialog(session::WorkSession &session, qint64 employeeId, const QString &name, QWidget *parent);

    QTableWidget *periods() const { return m_periods; }
    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QComboBox *reasonBox() const { return m_reason; }

    // Each under its own error report; a refused period is told why.
    void addPeriod();
    void deleteSelected();
    void refresh();

private:
    session::WorkSession &m_session;
    qint64 m_employeeId;
    QTableWidget *m_periods;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QComboBox *m_reason;
};

} // namespace app
