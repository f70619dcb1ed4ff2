#pragma once
// "Staffing Needs": the needs of the whole week in a table (a new one is added
// from the row of fields above it, a cell edited changes its need, Delete removes
// the selected one), and under it the coverage chart. It stays open beside the
// main window and follows every change of shifts and needs. Each change of a
// need is one step of the main window's undo, whose keys work here too.

#include "planning/Week.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace session {
class WorkSession;
}

namespace app {

class CoverageChart;

class StaffingNeedsDialog final : public QDialog {
    Q_OBJECT
public:
    // day: the day a new need starts on.
    StaffingNeedsDialog(session::WorkSession &session, int day, QWidget *parent);

    QTableWidget *table() const { return m_table; }
    CoverageChart *chart() const { return m_chart; }
    QComboBox *interval() const { return m_interval; }
    // The fields of a new need and its button.
    QComboBox *newDay() const { return m_newDay; }
    QComboBox *newPosition() const { return m_newPosition; }
    QLineEdit *newFrom() const { return m_newFrom; }
    QLineEdit *newTo() const { return m_newTo; }
    QSpinBox *newCount() const { return m_newCount; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }

    // Reads the needs and the week again and redraws the table and the chart.
    void refresh();
    // Each under its own error report.
    void addNeed();
    void deleteSelected();
    void needEdited(QTableWidgetItem *item);
    // "Copy Day's Needs To...": every need of fromDay added again on each of
    // toDays, all or none, as one undo step.
    void copyDayNeeds(int fromDay, const std::vector<int> &toDays);

private:
    // The need the fields or a table row describe; nullopt after telling the user why not.
    std::optional<planning::Need> needFrom(const QString &day, const QString &position, const QString &from,
                                           const QString &to, const QString &count);
    // Runs a change of the needs; a refusal is told, any failure reported; then refreshes.
    void change(const char *where, const std::function<void()> &work);

    session::WorkSession &m_session;
    QTableWidget *m_table;
    CoverageChart *m_chart;
    QComboBox *m_interval;
    QComboBox *m_newDay;
    QComboBox *m_newPosition;
    QLineEdit *m_newFrom;
    QLineEdit *m_newTo;
    QSpinBox *m_newCount;
    QPushButton *m_add;
    QPushButton *m_delete;
};

} // namespace app
