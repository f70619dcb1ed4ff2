#pragma once
// One working session of the planner: the open database, the undo history, the
// working week's settings (its date, week text, department and interval) and the
// signal that tells every view what changed. The main window, every other
// window and each command line run work through one; none of them owns these.
//
// The working week's date drives its texts: while the week text is the one its
// date (or, undated, today) gives, it follows the date when a week is opened,
// opened as another week or saved; a text the user typed is kept.

#include "planstore/SavedWeeks.h"
#include "store/Roster.h"
#include "platform/Services.h"
#include "platform/db/Database.h"
#include "store/UndoHistory.h"

#include <QObject>

#include <memory>
#include <optional>

namespace session {

class ShiftEdits;

// The settings keys of the working week.
inline const QString kKeyWeek = QStringLiteral("For A Week");
inline const QString kKeyDepartment = QStringLiteral("Department");

// What a change touched; shifts come with their day (-1: any day).
enum class Change { Shifts = 1, Roster = 2, Needs = 4, Rules = 8, Week = 16, Everything = 31 };
Q_DECLARE_FLAGS(Changes, Change)

// A settings text read as a truth value: "True" or "False" in any case, or a
// number where 0 is false. Anything else raises platform::Error ("Type mismatch").
bool truthValue(const QString &text);

class WorkSession final : public QObject {
    Q_OBJECT
public:
    explicit WorkSession(platform::Services &services, QObject *parent = nullptr);
    ~WorkSession() override;

    platform::Services &services() const { return m_services; }
    platform::db::Connection &db() { return m_db; }
    store::UndoHistory &undoHistory() { return m_undoHistory; }
    // The one way shifts are written.
    ShiftEdits &shifts() { return *m_shifts; }

    // The working week's Monday as the database keeps it; none while it was
    // never saved or opened, or no database is open.
    std::optional<QDate> weekDate();
    // The text a date heads a week with; today's without one.
    QString weekTextOf(std::optional<QDate> monday) const;
    QString weekText();
    QString department() const;
    // The last option stored as selected; hourly when none is.
    planning::Interval interval() const;
    planning::WeekSettings weekSettings();

    // Each stores its value and tells the views when it changed.
    void setWeekText(const QString &text);
    void setDepartment(const QString &department);
    void setInterval(planning::Interval interval);
    // A week opened (as dated `as`, or its own date) or saved under monday: its
    // settings become the working week's, the week text following the new date
    // unless it was typed; tells the views.
    void takeWeek(const planning::WeekSettings &settings, QDate savedMonday, QDate monday);
    // "Open" and "Open As Next Week": the saved week of date's Monday becomes the
    // working week (dated as's Monday when given) with its settings, as one undo
    // step that brings back the shifts, needs, date and settings it replaced.
    // Raises planning::Refusal as planning::openWeek does; tells the views.
    planning::OpenedWeek openWeek(QDate date, std::optional<QDate> as, bool discard);
    // The settings a save under monday stores: those of the working week, the
    // week text dated by monday unless typed.
    planning::WeekSettings settingsSavedAs(QDate monday);

    // The roster's changes, each one undo step that tells the views. Add
    // Employee returns the new id; Delete Employee takes the employee's shifts,
    // availability and rules along (all back on undo) and returns false when the
    // employee was gone already.
    qint64 addEmployee(const QString &name, const QString &position);
    bool deleteEmployee(qint64 employeeId);

    // One step back or forward. Returns the action run; refusal says why a
    // refused step changed nothing. Tells the views.
    struct Step {
        QString action;
        QString refusal;
    };
    Step undo();
    Step redo();

    // Tells the views: what changed, and for shifts the day (-1: any).
    void announce(Changes what, int day = -1);

signals:
    void changed(session::Changes what, int day);

private:
    Step runStep(bool undo);
    void storeWeekSettings(const planning::WeekSettings &settings);

    platform::Services &m_services;
    platform::db::Connection m_db;
    store::UndoHistory m_undoHistory;
    std::unique_ptr<ShiftEdits> m_shifts;
    // The week settings a step's database part asks for; stored once that part
    // is committed, so a refused or failed step leaves them as they were.
    std::optional<planning::WeekSettings> m_settingsAfterStep;
};

} // namespace session

Q_DECLARE_OPERATORS_FOR_FLAGS(session::Changes)
