#pragma once
// Each employee's wishes for the week: a day, or a time range of it, they
// prefer to work or would rather avoid. Wishes are never rules: the proposal
// keeps them as far as the levels above them allow (planning/Levels.h).
//
//   tblPreference  fldid, fldempid, fldday 0-6, fldavoid (0 prefer, 1 avoid),
//                  fldfrom 0-1439, fldto 1-1440 (from < to; 0 to 1440: the whole day)
// Made by the first wish stored, in its transaction; every row read is checked
// (store/CheckedRow.h) and a bad one refuses the whole read.

#include "platform/db/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace store {

inline const QString kPreferenceTable = QStringLiteral("tblPreference");
inline constexpr int kWholeDayEnd = 24 * 60;

struct Preference {
    enum class Kind { Prefer, Avoid };
    qint64 employeeId = 0;
    int day = 0; // 0 Monday .. 6 Sunday
    Kind kind = Kind::Prefer;
    int from = 0;            // minutes of the day
    int to = kWholeDayEnd;   // after from; kWholeDayEnd is the end of the day
    bool wholeDay() const { return from == 0 && to == kWholeDayEnd; }
    bool operator==(const Preference &) const = default;
};

// "prefer", "avoid"; and back (nullopt for any other word).
QString preferenceWord(Preference::Kind kind);
std::optional<Preference::Kind> preferenceKind(const QString &word);
// "Avoid Monday 06:00-12:00", "Prefer Saturday".
QString preferenceText(const Preference &wish);

// Why a wish cannot be stored; empty when it can.
QString preferenceRefusal(const Preference &wish);

// A day's wishes with wish laid over them: the minutes it covers take its kind,
// whatever the day wished for them before; the rest of the day keeps its wishes.
// Wishes of one kind that touch become one. What "preference set", the dialog
// (its parts in the order typed) and preferences.csv (its rows in file order) store,
// so a day never holds two wishes for one minute. By start.
std::vector<Preference> withWish(const std::vector<Preference> &day, const Preference &wish);

// Every wish, or one employee's, by employee, day and start.
std::vector<Preference> readPreferences(platform::db::Connection &db, std::optional<qint64> employeeId = {});
// Replaces the employee's wishes of that day with wishes (none clears the day),
// within the caller's transaction; throws platform::Error with the refusal.
void writeDayPreferences(platform::db::Connection &db, qint64 employeeId, int day,
                         const std::vector<Preference> &wishes);

} // namespace store
