#pragma once
// Several days in one word, as a manager writes them: "monday", "mon",
// "mon-fri" (a range, which may run over Sunday: "fri-mon"), lists of either
// ("mon,wed,fri", "mon-wed,sat"), "weekdays" (Monday to Friday), "weekend"
// (Saturday and Sunday) and "all"; any case.

#include <QString>

#include <optional>
#include <vector>

namespace store {

// The days in week order (Monday 0 first), each once; nullopt when the text is
// no such word.
std::optional<std::vector<int>> daysFromText(const QString &text);

// What daysFromText takes, for messages.
inline const QString kDaySetHelp =
    QStringLiteral("monday to sunday (or mon to sun), a range as mon-fri, a list as mon,wed,fri, weekdays, weekend or all");

} // namespace store
