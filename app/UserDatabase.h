#pragma once
// The installed program's database: the user's own, in the user's data folder,
// which the main window offers to create on the first start.

#include "platform/Services.h"

namespace app {

// "<folder>/dbShiftSchedule.mdb not found." and the question, with CR LF breaks.
QString createDatabaseQuestion(const QString &folder);

// The not-found message after the user declined the question, with how to create
// the database later.
QString declinedDatabaseMessage(const QString &folder);

// When folder is not the program's own (the program is installed), asks whether
// to create an empty database there and, on Yes, creates it whole. True when the
// database now exists; false when the user said No or the folder is the
// program's. A failure to create it raises platform::Error, and nothing is left behind.
// declined is set when the question was asked and not answered Yes.
bool OfferDatabase(platform::Services &services, const QString &folder, bool *declined = nullptr);

} // namespace app
