#pragma once
// The ranges of the values a week is planned from, in one place: the command
// line, the dialogs, the CSV files and the rows read from the database check a
// value against the same range and refuse it in the same words.

#include "platform/xls/Biff.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace store {

struct Range {
    const char *what; // "a head count": what "\"0\" is no ..." calls the value
    double low;
    double high;
    int decimals;     // at most this many; 0: a whole number
};

inline constexpr Range kNeedCountRange{"head count", 1, 9999, 0};
inline constexpr Range kWeekHoursRange{"number of hours a week", 0, 168, 2};
inline constexpr Range kShiftHoursRange{"length of a shift in hours", 0.25, 24, 2};
inline constexpr Range kRestHoursRange{"rest between shifts in hours", 0, 48, 2};
inline constexpr Range kWorkingDaysRange{"number of working days", 0, 7, 0};
inline constexpr Range kWageRange{"hourly wage", 0, 1000000, 2};
// The saved weeks a proposal shares weekend and late shifts over: ten years at most.
inline constexpr Range kFairnessWeeksRange{"number of weeks", 0, 520, 0};
// A saved week's hours of one employee: no more than the week has.
inline constexpr Range kWeekSecondsRange{"number of seconds worked in a week", 0, 7 * 24 * 3600, 0};
inline constexpr Range kWeekShiftCountRange{"number of shifts in a week", 1, 7 * 24 * 60, 0};
// How the database keeps days and times (whole minutes of the day).
inline constexpr Range kDayRange{"day", 0, 6, 0};
inline constexpr Range kMinuteRange{"minute of the day", 0, 1439, 0};
inline constexpr Range kWindowEndRange{"minute of the day", 1, 1440, 0};
// A name or a position: what a cell of the sheet holds, so that whatever is
// entered is written, exported and imported again unchanged.
inline constexpr qsizetype kLongestText = xls::biff::kMaxCellTextLength;
// The sum of one position's needs: what a slot's head count can hold.
inline constexpr qint64 kLargestNeedTotal = 2147483647;

bool inRange(const Range &range, double value);
// The value a text stands for when it is a number of the range, written with a
// point (or as locale writes numbers); nullopt for anything else, "nan", "inf" and
// the empty text included.
std::optional<double> numberInRange(const Range &range, const QString &text, const QLocale &locale = QLocale::c());
// "\"200\" is no number of hours a week: a number from 0 to 168 with at most 2 decimals."
// (the value cut to 80 characters).
QString rangeRefusal(const Range &range, const QString &text);
// The same for a value already shown as it is to be read ("NULL", "\"abc\"").
QString rangeWords(const Range &range, const QString &shownValue);
// A value of a range as it is stored and written back: as typed, up to its
// decimals, without trailing zeros ("12345.67", "7.5", "40").
QString rangeNumber(double value);

// "The position is too long: it has 40,000 characters, and a cell of the schedule holds at most 32,767."; empty when it fits.
QString textTooLong(const QString &what, const QString &text);

} // namespace store
