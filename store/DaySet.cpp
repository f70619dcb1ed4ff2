/*
 * Turns a manager's day text into a list of day numbers in week order. dayOfWord resolves one day
 * word. daysFromText marks days in a fixed array, either from a keyword or from comma-separated
 * parts that are each a day or a range. It then reads the array out in week order, so a day named
 * twice appears once.
 */
#include "store/DaySet.h"

#include "store/ShiftDatabase.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace store {

namespace {

// A day's full name or its first three letters.
int dayOfWord(const QString &word)
{
    const int day = dayFromName(word);
    // Only a three-letter word that dayFromName rejects is tried as a prefix of each day's name,
    // ignoring case.
    if (day >= 0 || word.size() != 3)
        return day;
    for (int candidate = 0; candidate < kDays; ++candidate) {
        if (dayName(candidate).startsWith(word, Qt::CaseInsensitive))
            return candidate;
    }
    return -1;
}

} // namespace

std::optional<std::vector<int>> daysFromText(const QString &text)
{
    std::array<bool, kDays> chosen{};
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("all") || word == QLatin1String("weekdays") || word == QLatin1String("weekend")) {
        for (int day = 0; day < kDays; ++day)
            chosen[std::size_t(day)] = word == QLatin1String("all") || (word == QLatin1String("weekend")) == (day >= 5);
    } else {
        for (const QString &part : word.split(QLatin1Char(','))) {
            const QStringList ends = part.trimmed().split(QLatin1Char('-'));
            if (ends.size() > 2)
                return std::nullopt;
            const int first = dayOfWord(ends.first().trimmed());
            const int last = dayOfWord(ends.last().trimmed());
            if (first < 0 || last < 0)
                return std::nullopt;
            // The range wraps modulo kDays: fri-mon marks 4 up to the last day, then 0. A single
            // day has first equal to last and marks only itself.
            for (int day = first;; day = (day + 1) % kDays) {
                chosen[std::size_t(day)] = true;
                if (day == last)
                    break;
            }
        }
    }
    std::vector<int> days;
    for (int day = 0; day < kDays; ++day) {
        if (chosen[std::size_t(day)])
            days.push_back(day);
    }
    return days;
}

} // namespace store
