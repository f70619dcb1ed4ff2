#pragma once
// "Availability and Rules": one employee's seven days (the whole day, off, or
// windows typed as "9:00 AM-1:00 PM, 5:00 PM-12:00 AM"), each day's wishes
// ("prefer, avoid 6:00 AM-12:00 PM") and their rules. OK stores them all in one
// transaction, or says what is wrong and stays open. A save that changed
// something gives the undo step of it (savedStep), wishes included.

#include "planning/Week.h"
#include "planstore/WeekStore.h"
#include "store/Preferences.h"
#include "platform/Services.h"
#include "platform/db/Database.h"
#include "store/UndoHistory.h"

#include <QDialog>

#include <array>
#include <optional>
#include <variant>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace app {

class AvailabilityRulesDialog final : public QDialog {
    Q_OBJECT
public:
    // Reads the employee's availability and rules from db.
    AvailabilityRulesDialog(platform::MessageBoxes &messages, platform::db::Connection &db, qint64 employeeId,
                            const QString &name, QWidget *parent = nullptr);

    // The controls, for tests: per day the choice (0 whole day, 1 off, 2 windows)
    // and the windows' text; the rules in the order of planning::Rules.
    QComboBox *dayChoice(int day) const { return m_days[std::size_t(day)].choice; }
    QLineEdit *dayWindows(int day) const { return m_days[std::size_t(day)].windows; }
    QLineEdit *dayWishes(int day) const { return m_days[std::size_t(day)].wishes; }
    QDoubleSpinBox *hours(int index) const { return m_hours[std::size_t(index)]; }
    QSpinBox *maxDays() const { return m_maxDays; }
    QLineEdit *wage() const { return m_wage; }

    // Checks and stores; false after telling the user why not.
    bool save();
    void accept() override;
    // The undo step of the last save; nullopt before one.
    const std::optional<store::UndoStep> &savedStep() const { return m_saved; }

private:
    struct DayControls {
        QComboBox *choice = nullptr;
        QLineEdit *windows = nullptr;
        QLineEdit *wishes = nullptr;
    };
    void display(const planning::StoredPlan &plan, const planning::Rules &rules);

    platform::MessageBoxes &m_messages;
    platform::db::Connection &m_db;
    qint64 m_employeeId;
    QString m_name;
    std::array<DayControls, 7> m_days;
    std::array<QDoubleSpinBox *, 5> m_hours{};
    QSpinBox *m_maxDays;
    QLineEdit *m_wage;
    std::optional<store::UndoStep> m_saved;
};

// A day's windows as typed, "9:00 AM-1:00 PM, 17:00-00:00" (an end at 12:00 AM
// is the end of the day), in start order; the text naming the first bad part
// instead when there is one.
std::variant<std::vector<planning::Window>, QString> parseWindows(const QString &text);
// The windows as parseWindows reads them.
QString windowsText(const std::vector<planning::Window> &windows);
// A day's wishes as typed, "prefer, avoid 6:00 AM-12:00 PM": prefer or avoid,
// and a window as parseWindows reads one or nothing for the whole day; each laid
// over those before it (store::withWish), so the later wins where they overlap.
// None when empty; the text naming the first bad part instead when there is one.
std::variant<std::vector<store::Preference>, QString> parseWishes(const QString &text, qint64 employeeId, int day);
// A day's wishes as parseWishes reads them.
QString wishesText(const std::vector<store::Preference> &wishes);

} // namespace app
