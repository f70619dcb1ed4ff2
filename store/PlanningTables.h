#pragma once
// The tables of staffing needs, availability and rules: their names live here so
// that deleting an employee (a roster rule) and the planning layer that fills
// them agree. They are made at the first save of a need, an availability or a
// rule, never when a file is opened; a file without them reads as "no needs,
// everyone available all week, default rules".

#include "platform/db/Database.h"

#include <QString>

namespace store {

inline const QString kNeedTable = QStringLiteral("tblNeed");
inline const QString kAvailabilityTable = QStringLiteral("tblAvailability");
inline const QString kRulesTable = QStringLiteral("tblRules");

bool tableExists(platform::db::Connection &db, const QString &table);

// Deletes the employee's availability, rules and wishes (store/Preferences.h)
// where those tables exist; part of the caller's transaction.
void deleteEmployeePlanning(platform::db::Connection &db, qint64 employeeId);

} // namespace store
