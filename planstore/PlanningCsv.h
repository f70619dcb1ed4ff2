#pragma once
// The week's planning data beside employees.csv and shifts.csv in a CSV exchange:
//   needs.csv         day, position, from, to, count
//   availability.csv  employee id, day, from, to: one row per window; a row
//                     without times marks the day off; a day without rows is
//                     the whole day; a window to 00:00 runs to the end of the day
//   rules.csv         employee id, max hours, min hours, min shift, max shift,
//                     min rest, max days, wage (empty: none); stored rules only
//   preferences.csv   employee id, day, wish (prefer or avoid), from, to: empty
//                     times for the whole day, a wish to 00:00 runs to the end
//                     of the day; rows of one day laid in file order (store::withWish)
// Times are HH:MM. Employee ids are those of employees.csv. An import reads the
// files that are present, in the same transaction as the roster and the shifts:
// a bad row fails the whole import.

#include "store/CsvExchange.h"

namespace planning {

inline const QString kNeedsCsv = QStringLiteral("needs.csv");
inline const QString kAvailabilityCsv = QStringLiteral("availability.csv");
inline const QString kRulesCsv = QStringLiteral("rules.csv");
inline const QString kPreferencesCsv = QStringLiteral("preferences.csv");

// The hook to hand to store::exportCsv and store::importCsv.
const store::CsvExtension &planningCsv();

} // namespace planning
