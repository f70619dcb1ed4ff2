#pragma once
// The collations the program's statements name, registered on every connection:
// "locale" orders names as the user's locale does, ignoring case; "timeofday"
// compares times of day whatever text form they are stored in.

#include <QTime>

#include <optional>

struct sqlite3;

namespace platform::db {

void registerCollations(sqlite3 *db);

// A stored time of day: the stored form "HH:MM:SS" or any form the time lists
// or a hand-made file use ("07:00:00 PM"); nullopt for any other text.
std::optional<QTime> storedTimeOfDay(const unsigned char *text, int length);

} // namespace platform::db
