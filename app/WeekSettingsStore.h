#pragma once
// The week text, department and interval as the main window keeps them in the
// settings store: the defaults of "week save", and what opening a saved week
// puts back for the window.

#include "planstore/SavedWeeks.h"
#include "platform/Services.h"

namespace app {

// The settings as the window would start with them; today heads an unnamed week.
planning::WeekSettings storedWeekSettings(const platform::SettingsStore &settings, QDate today);
void storeWeekSettings(platform::SettingsStore &settings, const planning::WeekSettings &week);

} // namespace app
