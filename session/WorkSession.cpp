/*
 * WorkSession keeps the working week's text, department and interval in the services' settings
 * under kKeyWeek, kKeyDepartment and three option keys, and each setter announces Change::Week
 * only when the value really changes. Opening a week and adding or deleting an employee write the
 * database, push one undo step and announce. Undo and redo go through runStep, which stores the
 * week settings a step asks for only after the step's database part has run without being refused.
 */
#include "session/WorkSession.h"

#include "planstore/PlanSteps.h"
#include "session/ShiftEdits.h"
#include "store/ShiftSteps.h"

#include <QLocale>

#include <utility>

namespace session {

namespace {

// These are the texts written for a selected or unselected option; reading compares them without
// regard to case.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// The interval options' keys, as the main window has always stored them.
struct OptionKey {
    const char *key;
    planning::Interval interval;
};
// Every write stores all three keys, so after setInterval or storeWeekSettings exactly one of them
// is True.
constexpr OptionKey kOptions[] = {
    {"Option3", planning::Interval::Hourly},
    {"Option4", planning::Interval::HalfHour},
    {"Option5", planning::Interval::QuarterHour},
};

} // namespace

bool truthValue(const QString &text)
{
    // Trimming comes first, so " true " reads as true; "2" is true, "0.0" false and "yes" raises
    // the error.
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
    // A closed connection is answered without a query.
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
    // An undated week is headed with the clock's today, in the system locale's short date format.
    return QLocale::system().toString(monday.value_or(m_services.clock.today()), QLocale::ShortFormat);
}

// A stored text wins; the text of the week's date is only the default when nothing is stored.
QString WorkSession::weekText() { return m_services.settings.value(kKeyWeek, weekTextOf(weekDate())); }

QString WorkSession::department() const { return m_services.settings.value(kKeyDepartment, QString()); }

planning::Interval WorkSession::interval() const
{
    planning::Interval interval = planning::Interval::Hourly;
    // The last option stored as selected wins, as the window's restore leaves it.
    for (const OptionKey &option : kOptions) {
        try {
            // A missing key reads as "0", that is false. With Option4 and Option5 both True the
            // result is QuarterHour, the later entry.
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
    // The stored text is compared with an empty default, not with weekText(), which would fall
    // back to the date's text.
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
    // The comparison uses interval() as read before the write, so a set of unreadable or
    // conflicting option values still counts as a change when the result differs.
    const bool changes = this->interval() != interval;
    for (const OptionKey &option : kOptions)
        m_services.settings.setValue(QLatin1String(option.key), option.interval == interval ? kTrue : kFalse);
    if (changes)
        announce(Change::Week);
}

planning::WeekSettings WorkSession::settingsSavedAs(QDate monday)
{
    planning::WeekSettings settings = weekSettings();
    // The text is still the one the current date gives, so it is treated as not typed and redated:
    // saving under a later Monday heads the week with that Monday.
    if (settings.weekText == weekTextOf(weekDate()))
        settings.weekText = weekTextOf(monday);
    return settings;
}

void WorkSession::storeWeekSettings(const planning::WeekSettings &settings)
{
    // Nothing is announced here; takeWeek and runStep announce after calling it.
    m_services.settings.setValue(kKeyWeek, settings.weekText);
    m_services.settings.setValue(kKeyDepartment, settings.department);
    for (const OptionKey &option : kOptions)
        m_services.settings.setValue(QLatin1String(option.key), option.interval == settings.interval ? kTrue : kFalse);
}

void WorkSession::takeWeek(const planning::WeekSettings &settings, QDate savedMonday, QDate monday)
{
    planning::WeekSettings taken = settings;
    // A text equal to that of the saved Monday follows the new date; any other text is kept as
    // typed.
    if (taken.weekText == weekTextOf(savedMonday))
        taken.weekText = weekTextOf(monday);
    storeWeekSettings(taken);
    announce(Change::Week);
}

planning::OpenedWeek WorkSession::openWeek(QDate date, std::optional<QDate> as, bool discard)
{
    // before is read ahead of openWeek, which changes the settings through takeWeek; the undo
    // lambda brings it back.
    const planning::WeekSettings before = weekSettings();
    planning::OpenedWeek opened = planning::openWeek(m_db, date, as, discard);
    takeWeek(opened.week.settings, opened.week.monday, opened.as);
    const planning::WeekSettings after = weekSettings();
    // The database's step brings back the shifts, needs and date; the settings
    // follow once it is committed (runStep).
    const store::UndoStep rows = planning::weekOpened(opened.before, opened.after);
    // The database step is wrapped: each lambda runs its part, then leaves the settings it needs
    // in m_settingsAfterStep for runStep to store after commit.
    m_undoHistory.push({rows.action,
                        [this, undo = rows.undo, before](platform::db::Connection &db) {
                            undo(db);
                            m_settingsAfterStep = before;
                        },
                        [this, redo = rows.redo, after](platform::db::Connection &db) {
                            redo(db);
                            m_settingsAfterStep = after;
                        }});
    // takeWeek has already announced Change::Week; this adds the shifts and needs that were
    // replaced.
    announce(Change::Shifts | Change::Needs);
    return opened;
}

qint64 WorkSession::addEmployee(const QString &name, const QString &position)
{
    store::addEmployee(m_db, name, position);
    // The new row's id is read straight after the insert, before any other write on the
    // connection.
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
    // An empty action means there is nothing to undo or redo; the step returns without announcing.
    Step step{undo ? m_undoHistory.undoAction() : m_undoHistory.redoAction(), QString()};
    if (step.action.isEmpty())
        return step;
    // Clears settings left behind by an earlier step whose transaction failed, so they cannot be
    // stored now.
    m_settingsAfterStep.reset(); // from a step whose transaction failed
    try {
        // The step's lambda may set m_settingsAfterStep; a StepRefused jumps past the store below,
        // leaving the settings as they were.
        undo ? m_undoHistory.undo(m_db) : m_undoHistory.redo(m_db);
        if (m_settingsAfterStep)
            storeWeekSettings(*std::exchange(m_settingsAfterStep, std::nullopt));
    } catch (const store::StepRefused &refused) {
        step.refusal = refused.description();
    }
    // A step may touch any of the week's data.
    announce(Change::Everything);
    return step;
}

void WorkSession::announce(Changes what, int day) { emit changed(what, day); }

} // namespace session
