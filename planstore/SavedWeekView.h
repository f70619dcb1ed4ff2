#pragma once
// The sheet, the hours, the grid and the calendars of a saved week are made by the
// same code as the working week's, reading the saved week in place: while the view
// lives, temporary tables of the connection (in memory, never in the file) stand
// in front of the working week's tables and hold the saved week, its employees
// named as the week saved them (also those deleted since), dated with its Monday.
// They are filled from one read transaction; the database itself is only read, so
// a read-only file serves as well, no temporary folder is used and nothing is left
// behind when the program is killed. Availability, rules and time off are today's.

#include "platform/db/Database.h"

#include <QDate>

#include <memory>

namespace planning {

class SavedWeekView {
public:
    // nullptr when no week of date's Monday is saved; store::BadRow for a bad row of it.
    static std::unique_ptr<SavedWeekView> make(platform::db::Connection &db, QDate date);
    // The working week's tables are seen again.
    ~SavedWeekView();
    SavedWeekView(const SavedWeekView &) = delete;
    SavedWeekView &operator=(const SavedWeekView &) = delete;

private:
    explicit SavedWeekView(platform::db::Connection &db) : m_db(db) {}
    void drop() noexcept;
    platform::db::Connection &m_db;
};

} // namespace planning
