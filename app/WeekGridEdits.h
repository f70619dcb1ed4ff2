#pragma once
// The changes the week grid makes to the stored shifts, each through the same
// rule and the same undo history as the main window's: a new shift ("Add
// Schedule"), a shift moved ("Move Shift") or stretched ("Change Shift"),
// deleted ("Delete Schedule") or copied to other days ("Copy to Days"). Each
// returns why it was refused (empty when done) and lists the week again, so
// every open view follows.

#include "planning/Week.h"

#include <QString>

#include <vector>

namespace app {

class Form1;

// One of the grid's shifts by where it is stored.
struct GridShift {
    int day = 0;
    qint64 id = 0;
};

QString addGridShift(Form1 &form, const planning::WeekShift &shift);
// shift: where it is stored; to: the day, employee and times it gets.
QString moveGridShift(Form1 &form, const QString &action, GridShift shift, const planning::WeekShift &to);
void deleteGridShift(Form1 &form, GridShift shift);
// The shift's employee and times on each of days, skipping the days where it
// would overlap; says how many were copied and skipped.
QString copyGridShift(Form1 &form, const planning::WeekShift &shift, const std::vector<int> &days);

} // namespace app
