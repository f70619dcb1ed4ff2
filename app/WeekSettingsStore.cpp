#include "app/WeekSettingsStore.h"

#include "app/Form1.h"

#include <QLocale>

namespace app {

namespace {

// The interval options' keys and their defaults, as the window restores them.
struct OptionKey {
    const char *key;
    const char *defaultValue;
    planning::Interval interval;
};
constexpr OptionKey kOptions[] = {
    {"Option3", "1", planning::Interval::Hourly},
    {"Option4", "0", planning::Interval::HalfHour},
    {"Option5", "0", planning::Interval::QuarterHour},
};

} // namespace

planning::WeekSettings storedWeekSettings(const platform::SettingsStore &settings, QDate today)
{
    planning::WeekSettings week{settings.value(kKeyWeek, QLocale::system().toString(today, QLocale::ShortFormat)),
                                settings.value(kKeyDepartment, QString()), planning::Interval::Hourly};
    // The last option set wins, as the window's restore leaves it.
    for (const OptionKey &option : kOptions) {
        try {
            if (truthValue(settings.value(QLatin1String(option.key), QLatin1String(option.defaultValue))))
                week.interval = option.interval;
        } catch (const platform::Error &) {
            // A value the window would refuse chooses nothing here.
        }
    }
    return week;
}

void storeWeekSettings(platform::SettingsStore &settings, const planning::WeekSettings &week)
{
    settings.setValue(kKeyWeek, week.weekText);
    settings.setValue(kKeyDepartment, week.department);
    for (const OptionKey &option : kOptions)
        settings.setValue(QLatin1String(option.key), week.interval == option.interval ? QStringLiteral("True")
                                                                                        : QStringLiteral("False"));
}

} // namespace app
