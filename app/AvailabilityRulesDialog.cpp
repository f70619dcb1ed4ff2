/*
 * Shows and edits one employee's weekly availability, per-day wishes and hour rules, converting
 * between stored values and the text typed into each field. The free functions read and write the
 * two text forms: parseWindows and windowsText for availability windows, and parseWishes and
 * wishesText for wishes, which reuse the window parser for their optional range. The constructor
 * builds the widgets, then calls display with what planning loads from the database. save reads
 * every field back, stops at the first bad one with a message and focus on that field, and hands
 * the result to planning::savePlan. accept runs save under an ErrorTrap and closes the dialog only
 * when save succeeded.
 */
#include "app/AvailabilityRulesDialog.h"

#include "planstore/PlanSteps.h"
#include "planstore/WeekStore.h"
#include "platform/ErrorTrap.h"
#include "platform/TerminalText.h"
#include "platform/TimeText.h"
#include "store/Ranges.h"
#include "store/ShiftDatabase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace app {

namespace {

using Kind = planning::DayAvailability::Kind;

// The rules' hour fields in the order of planning::Rules, with their widest value
// (what the boxes were made for; the save checks store/Ranges.h's ranges and says
// what is wrong, so the boxes keep their size).
struct HourField {
    const char *label;
    // Pointer to the Rules member that this row reads and writes, so display and save can use one
    // loop over kHourFields instead of naming each field.
    double planning::Rules::*member;
    double maximum;
};
// Spin box limits in hours: the week's minutes over 60 for weekly totals and rest, the day's
// minutes over 60 for a single shift.
constexpr double kWeekHours = planning::kMinutesPerWeek / 60.0, kDayHours = planning::kMinutesPerDay / 60.0;
// Five entries, one per box in m_hours; the constructor, display and save index both arrays
// together, so the order and count here must match that array of five.
const HourField kHourFields[] = {
    {"At most hours a week:", &planning::Rules::maxHours, kWeekHours},
    {"At least hours a week:", &planning::Rules::minHours, kWeekHours},
    {"Shortest shift (h):", &planning::Rules::minShiftHours, kDayHours},
    {"Longest shift (h):", &planning::Rules::maxShiftHours, kDayHours},
    {"Rest between shifts (h):", &planning::Rules::minRestHours, kWeekHours},
};

} // namespace

// Splits on commas, dropping empty parts, then splits each part on a hyphen; the first part that
// fails ends the parse with a message naming that part.
std::variant<std::vector<planning::Window>, QString> parseWindows(const QString &text)
{
    std::vector<planning::Window> windows;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        const auto from = planning::minutesFromText(ends.value(0)), to = planning::minutesFromText(ends.value(1));
        // ends.value gives an empty string for a missing end instead of reading past the list, so
        // both times can be read before the count is checked; a part with three ends is refused by
        // the count.
        if (ends.size() != 2 || !from || !to)
            return QStringLiteral("%1 is no window: write it as 9:00 AM-1:00 PM.").arg(platform::quotedField(part.trimmed()));
        // An end typed as midnight becomes the day's minute count, so 5:00 PM-12:00 AM reads as
        // ending at the end of the day rather than at 0, which would put the end before the start.
        const planning::Window window{*from, *to == 0 ? planning::kMinutesPerDay : *to};
        // windowRefusal judges each window after the midnight mapping; a non-empty refusal rejects
        // the window and is returned after the quoted part.
        if (const QString refusal = planning::windowRefusal(window); !refusal.isEmpty())
            return QStringLiteral("%1: %2").arg(platform::quotedField(part.trimmed()), refusal);
        windows.push_back(window);
    }
    // Text made only of commas or blanks gives no windows, and that is refused rather than stored
    // as an empty Windows day.
    if (windows.empty())
        return QStringLiteral("Write at least one window, as 9:00 AM-1:00 PM.");
    // Windows are ordered by start only, whatever order they were typed in, so windowsText writes
    // them back in start order.
    std::sort(windows.begin(), windows.end(), [](const auto &a, const auto &b) { return a.from < b.from; });
    return windows;
}

QString windowsText(const std::vector<planning::Window> &windows)
{
    QStringList parts;
    for (const planning::Window &window : windows)
        parts << platform::shortTimeText(window.from) + QLatin1Char('-') + platform::shortTimeText(window.to);
    return parts.join(QStringLiteral(", "));
}

// Each comma part is a kind word up to the first space, lowercased before store::preferenceKind,
// then an optional window; with no space, QString::left(-1) returns the whole part, so a bare
// "prefer" is a whole-day wish.
std::variant<std::vector<store::Preference>, QString> parseWishes(const QString &text, qint64 employeeId, int day)
{
    std::vector<store::Preference> wishes;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString typed = part.trimmed();
        const qsizetype blank = typed.indexOf(QLatin1Char(' '));
        const auto kind = store::preferenceKind(typed.left(blank).toLower());
        if (!kind)
            return QStringLiteral("%1 is no wish: write prefer or avoid, then a window as 9:00 AM-1:00 PM or "
                                  "nothing for the whole day.")
                .arg(platform::quotedField(typed));
        // Employee and day are stamped on each wish here, so save can gather all seven days'
        // wishes into one list.
        store::Preference wish{employeeId, day, *kind};
        // The text after the space goes through parseWindows, so its messages, such as one for a
        // missing hyphen, come back unchanged.
        if (blank > 0) {
            auto windows = parseWindows(typed.mid(blank + 1));
            if (const QString *error = std::get_if<QString>(&windows))
                return *error;
            const auto &window = std::get<std::vector<planning::Window>>(windows).front();
            wish.from = window.from;
            wish.to = window.to;
        }
        // withWish returns the merged list rather than changing it in place, hence the
        // reassignment for every part.
        wishes = store::withWish(wishes, wish);
    }
    return wishes;
}

// A whole-day wish is written as its word alone; otherwise it is the word, a space and its single
// window through windowsText, as in "avoid 6:00 AM-12:00 PM" in a 12-hour locale.
QString wishesText(const std::vector<store::Preference> &wishes)
{
    QStringList parts;
    for (const store::Preference &wish : wishes)
        parts << store::preferenceWord(wish.kind)
                     + (wish.wholeDay() ? QString() : QLatin1Char(' ') + windowsText({{wish.from, wish.to}}));
    return parts.join(QStringLiteral(", "));
}

// Builds one grid row per day (label, choice, windows, wishes), then the rule boxes and buttons,
// and fills them all last. The combo box item order (0 whole day, 1 off, 2 windows) is the mapping
// that display and save both rely on.
AvailabilityRulesDialog::AvailabilityRulesDialog(platform::MessageBoxes &messages, platform::db::Connection &db,
                                                 qint64 employeeId, const QString &name, QWidget *parent)
    : QDialog(parent), m_messages(messages), m_db(db), m_employeeId(employeeId), m_name(name)
{
    setWindowTitle(QStringLiteral("Availability and Rules - %1").arg(name));

    auto *daysBox = new QGroupBox(QStringLiteral("Availability"), this);
    auto *days = new QGridLayout(daysBox);
    for (int day = 0; day < store::kDays; ++day) {
        DayControls &controls = m_days[std::size_t(day)];
        controls.choice = new QComboBox(daysBox);
        controls.choice->addItems({QStringLiteral("Whole day"), QStringLiteral("Off"), QStringLiteral("Windows")});
        controls.windows = new QLineEdit(daysBox);
        controls.windows->setPlaceholderText(QStringLiteral("9:00 AM-1:00 PM, 5:00 PM-12:00 AM"));
        // Wide enough for the placeholder's two windows plus a little padding.
        controls.windows->setMinimumWidth(controls.windows->fontMetrics().horizontalAdvance(
                                              controls.windows->placeholderText()) + 16);
        // Only the Windows choice enables the windows field.
        connect(controls.choice, &QComboBox::currentIndexChanged, controls.windows,
                [windows = controls.windows](int index) { windows->setEnabled(index == 2); });
        // Day rows start at row 1, because row 0 carries the Preferences heading added after the
        // loop.
        days->addWidget(new QLabel(store::dayName(day), daysBox), day + 1, 0);
        days->addWidget(controls.choice, day + 1, 1);
        days->addWidget(controls.windows, day + 1, 2);
        controls.wishes = new QLineEdit(daysBox);
        controls.wishes->setPlaceholderText(QStringLiteral("prefer, avoid 6:00 AM-12:00 PM"));
        // Room for a whole day's wish and a range in the locale's longest times.
        controls.wishes->setMinimumWidth(controls.wishes->fontMetrics().horizontalAdvance(
                                             QStringLiteral("prefer, avoid 00:00:00 AM-00:00:00 PM")) + 16);
        controls.wishes->setToolTip(QStringLiteral("Wishes, never rules: the proposal breaks one only when the needs, "
                                                   "the minimum hours or fairness ask it. A later wish wins where two "
                                                   "overlap."));
        days->addWidget(controls.wishes, day + 1, 3);
    }
    // The wishes' column under its heading; the days' rows start below it.
    days->addWidget(new QLabel(QStringLiteral("Preferences"), daysBox), 0, 3);
    // Extra width goes to the two text columns, windows and wishes, not to the labels or choices.
    days->setColumnStretch(2, 1);
    days->setColumnStretch(3, 1);

    auto *rulesBox = new QGroupBox(QStringLiteral("Rules"), this);
    auto *rules = new QFormLayout(rulesBox);
    for (std::size_t index = 0; index < m_hours.size(); ++index) {
        // Half-hour steps, capped by the field's widest value from kHourFields.
        m_hours[index] = new QDoubleSpinBox(rulesBox);
        m_hours[index]->setRange(0, kHourFields[index].maximum);
        m_hours[index]->setSingleStep(0.5);
        rules->addRow(QString::fromUtf8(kHourFields[index].label), m_hours[index]);
    }
    m_maxDays = new QSpinBox(rulesBox);
    // From 0 to the number of days; save stores the box's value as it stands.
    m_maxDays->setRange(0, store::kDays);
    rules->addRow(QStringLiteral("At most working days a week:"), m_maxDays);
    m_wage = new QLineEdit(rulesBox);
    // An empty field means no wage, as save reads it.
    m_wage->setPlaceholderText(QStringLiteral("none"));
    rules->addRow(QStringLiteral("Hourly wage:"), m_wage);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(daysBox);
    layout->addWidget(rulesBox);
    layout->addWidget(buttons);

    // Filled last, once every control exists, because display writes into all of them.
    display(planning::loadStoredPlan(db, employeeId), planning::loadRules(db, employeeId));
}

// Writes a stored plan and rules into the controls; the preferences for all days arrive in one
// list and are split by their day field.
void AvailabilityRulesDialog::display(const planning::StoredPlan &plan, const planning::Rules &rules)
{
    for (int day = 0; day < store::kDays; ++day) {
        const planning::DayAvailability &stored = plan.availability[std::size_t(day)];
        DayControls &controls = m_days[std::size_t(day)];
        // Kind to index: WholeDay is 0, Off is 1, and anything else is 2.
        controls.choice->setCurrentIndex(stored.kind == Kind::WholeDay ? 0 : stored.kind == Kind::Off ? 1 : 2);
        // The windows text is filled for every kind, so switching back to Windows shows what was
        // stored.
        controls.windows->setText(windowsText(stored.windows));
        // Set directly because setting the index that is already current emits no
        // currentIndexChanged, so the lambda from the constructor would not run for a whole-day
        // day.
        controls.windows->setEnabled(stored.kind == Kind::Windows);
        std::vector<store::Preference> wishes;
        std::copy_if(plan.preferences.begin(), plan.preferences.end(), std::back_inserter(wishes),
                     [day](const store::Preference &wish) { return wish.day == day; });
        controls.wishes->setText(wishesText(wishes));
    }
    for (std::size_t index = 0; index < m_hours.size(); ++index)
        m_hours[index]->setValue(rules.*kHourFields[index].member);
    m_maxDays->setValue(rules.maxDays);
    // No wage gives an empty field, which save reads back as no wage.
    m_wage->setText(rules.wage ? store::rangeNumber(*rules.wage) : QString()); // as typed: OK keeps it exactly
}

// Walks the days in order, wishes before availability, and returns at the first error with the
// day's name prefixed and focus on that field. Nothing is stored unless all seven days and the
// wage pass.
bool AvailabilityRulesDialog::save()
{
    planning::WeekAvailability availability;
    std::vector<store::Preference> wishes;
    for (int day = 0; day < store::kDays; ++day) {
        const DayControls &controls = m_days[std::size_t(day)];
        auto ofDay = parseWishes(controls.wishes->text(), m_employeeId, day);
        if (const QString *error = std::get_if<QString>(&ofDay)) {
            m_messages.inform(QStringLiteral("%1: %2").arg(store::dayName(day), *error));
            controls.wishes->setFocus();
            return false;
        }
        for (const store::Preference &wish : std::get<std::vector<store::Preference>>(ofDay))
            wishes.push_back(wish);
        planning::DayAvailability &chosen = availability[std::size_t(day)];
        // The inverse of display's mapping; any index other than 1 or 2 counts as the whole day.
        chosen.kind = controls.choice->currentIndex() == 1 ? Kind::Off
                      : controls.choice->currentIndex() == 2 ? Kind::Windows
                                                             : Kind::WholeDay;
        // Windows are parsed only for a Windows day, so text left in a disabled field neither
        // blocks the save nor is stored.
        if (chosen.kind != Kind::Windows)
            continue;
        auto windows = parseWindows(controls.windows->text());
        if (const QString *error = std::get_if<QString>(&windows)) {
            m_messages.inform(QStringLiteral("%1: %2").arg(store::dayName(day), *error));
            controls.windows->setFocus();
            return false;
        }
        chosen.windows = std::get<std::vector<planning::Window>>(std::move(windows));
    }
    planning::Rules rules;
    // The same pointer-to-member loop as display, writing instead of reading.
    for (std::size_t index = 0; index < m_hours.size(); ++index)
        rules.*kHourFields[index].member = m_hours[index]->value();
    rules.maxDays = m_maxDays->value();
    // A blank field leaves rules.wage as the default-constructed Rules has it.
    if (const QString wage = m_wage->text().trimmed(); !wage.isEmpty()) {
        // First read in the user's locale, then through numberInRange without a locale argument;
        // the range refusal is shown only when both fail.
        rules.wage = store::numberInRange(store::kWageRange, wage, QLocale());
        if (!rules.wage)
            rules.wage = store::numberInRange(store::kWageRange, wage);
        if (!rules.wage) {
            m_messages.inform(store::rangeRefusal(store::kWageRange, wage) + QStringLiteral(" Or nothing: no wage."));
            m_wage->setFocus();
            return false;
        }
    }
    try {
        planning::StoredPlan before, after;
        // savePlan reports the stored plan before and after through the two pointers; only a
        // difference replaces m_saved, so an unchanged OK keeps any earlier step.
        planning::savePlan(m_db, m_employeeId, availability, rules, wishes, &before, &after);
        if (after != before) // OK without a change is no step
            m_saved = planning::planSaved(m_employeeId, m_name, before, after);
    } catch (const planning::Refusal &refusal) {
        m_messages.inform(refusal.description());
        return false;
    }
    return true;
}

void AvailabilityRulesDialog::accept()
{
    // An exception escaping save is caught by the trap and leaves saved false, so the dialog stays
    // open after the trap has handled it.
    platform::ErrorTrap trap(m_messages, QStringLiteral("AvailabilityRulesDialog.accept"));
    bool saved = false;
    trap(100, [&] { saved = save(); });
    if (saved)
        QDialog::accept();
}

} // namespace app
