#pragma once
// The sheet, the hours and the calendars of a saved week are made by the same
// code as the working week's, from a private copy of the database in which the
// saved week is the working week, its employees named as the week saved them
// (also those deleted since). The copy lies in a folder of its own under the
// temporary folder and goes with the object; the database itself is only read.

#include "platform/db/Database.h"

#include <QDate>
#include <QTemporaryDir>

#include <memory>

namespace planning {

class SavedWeekCopy {
public:
    // nullptr when no week of date's Monday is saved.
    static std::unique_ptr<SavedWeekCopy> make(platform::db::Connection &db, QDate date);
    platform::db::Connection &db() { return m_db; }

private:
    SavedWeekCopy() = default;
    std::unique_ptr<QTemporaryDir> m_folder;
    platform::db::Connection m_db;
};

} // namespace planning
