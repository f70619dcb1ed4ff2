#include "session/WorkSession.h"

#include "planstore/PlanSteps.h"
#include "session/ShiftEdits.h"
#include "store/ShiftSteps.h"

#include <QLocale>

namespace session {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The interval options' keys, as the main window has always stored them.
struct OptionKey {
    const char *key;
    planning::Interval interval;
};
constexpr OptionKey kOptions[] = {
    {"Option3", planning::Interval::Hourly},
    {"Option4", planning::Interval::HalfHour},
    {"Option5", planning::Interval::QuarterHour},
};

} // namespace

bool truthValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(kTrue, Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(kFalse, Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (!isNumber)
        throw platform::Error(QStringLiteral("Type mismatch"));
    return number != 0;
}

WorkSession::WorkSession(platform::Services &services, QObject *parent)
    : QObject(parent), m_services(services), m_shifts(std::make_unique<ShiftEdits>(*this))
{
}

WorkSession::~WorkSession() = default;

std::optional<QDate> WorkSession::weekDate()
{
    if (m_db.state() == platform::db::adStateClosed)
        return std::nullopt;
    try {
        return planning::workingWeekDate(m_db);
    } catch (const platform::Error &) {
        return std::nullopt; // a file without the weeks' tables: an undated week
    }
}

QString WorkSession::weekTextOf(std::optional<QDate> monday) const
{
    return QLocale::system().toString(monday.value_or(m_services.clock.today()), QLocale::ShortFormat);
}

QString WorkSession::weekText() { return m_services.settings.value(kKeyWeek, weekTextOf(weekDate())); }

QString WorkSession::department() const { return m_services.settings.value(kKeyDepartment, QString()); }

planning::Interval WorkSession::interval() const
{
    planning::Interval interval = planning::Interval::Hourly;
    // The last option stored as selected wins, as the window's restore leaves it.
    for (const OptionKey &option : kOptions) {
        try {
            if (truthValue(m_services.settings.value(QLatin1String(option.key), QStringLiteral("0"))))
                interval = option.interval;
        } catch (const platform::Error &) {
            // A value the window refuses selects nothing.
        }
    }
    return interval;
}

planning::WeekSettings WorkSession::weekSettings() { return {weekText(), department(), interval()}; }

void WorkSession::setWeekText(const QString &text)
{
    const bool changes = m_services.settings.value(kKeyWeek, QString()) != text;
    m_services.settings.setValue(kKeyWeek, text);
    if (changes)
        announce(Change::Week);
}

void WorkSession::setDepartment(const QString &department)
{
    const bool changes = this->department() != department;
    m_services.settings.setValue(kKeyDepartment, department);
    if (changes)
        announce(Change::Week);
}

void WorkSession::setInterval(planning::Interval interval)
{
    const bool changes = this->interval() != interval;
    for (const OptionKey &option : kOptions)
        m_services.settings.setValue(QLatin1String(option.key), option.interval == interval ? kTrue : kFalse);
    if (changes)
        announce(Change::Week);
}

planning::WeekSettings WorkSession::settingsSavedAs(QDate monday)
{
    planning::WeekSettings settings = weekSettings();
    if (settings.weekText == weekTextOf(weekDate()))
        settings.weekText = weekTextOf(monday);
    return settings;
}

void WorkSession::takeWeek(const planning::WeekSettings &settings, QDate savedMonday, QDate monday)
{
    m_services.settings.setValue(kKeyWeek,
                                 settings.weekText == weekTextOf(savedMonday) ? weekTextOf(monday) : settings.weekText);
    m_services.settings.setValue(kKeyDepartment, settings.department);
    for (const OptionKey &option : kOptions)
        m_services.settings.setValue(QLatin1String(option.key), option.interval == settings.interval ? kTrue : kFalse);
    announce(Change::Week);
}

qint64 WorkSession::addEmployee(const QString &name, const QString &position)
{
    store::addEmployee(m_db, name, position);
    const qint64 id = m_db.lastInsertId();
    m_undoHistory.push(store::employeeAdded({id, name, position}));
    announce(Change::Roster);
    return id;
}

bool WorkSession::deleteEmployee(qint64 employeeId)
{
    // The employee and their shifts on every day go together: another window or
    // a script adding a shift meanwhile cannot leave one behind.
    auto record = store::takeEmployee(m_db, employeeId, {planning::employeePlanPart()});
    if (!record)
        return false;
    m_undoHistory.push(store::employeeDeleted(std::move(*record)));
    announce(Change::Roster | Change::Shifts);
    return true;
}

WorkSession::Step WorkSession::undo() { return runStep(true); }
WorkSession::Step WorkSession::redo() { return runStep(false); }

WorkSession::Step WorkSession::runStep(bool undo)
{
    Step step{undo ? m_undoHistory.undoAction() : m_undoHistory.redoAction(), QString()};
    if (step.action.isEmpty())
        return step;
    try {
        undo ? m_undoHistory.undo(m_db) : m_undoHistory.redo(m_db);
    } catch (const store::StepRefused &refused) {
        step.refusal = refused.description();
    }
    // A step may touch any of the week's data.
    announce(Change::Everything);
    return step;
}

void WorkSession::announce(Changes what, int day) { emit changed(what, day); }

} // namespace session
