/*
 * Checks numbers against a Range and words the refusal that every caller shares.
 */
#include "store/Ranges.h"

#include "platform/TerminalText.h"

#include <cmath>

namespace store {

namespace {

// "9,999", as people write it.
QString grouped(double value) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 0); }

} // namespace

// NaN and infinities are refused first; the decimals test scales by 10^decimals: 7.5 with 2
// decimals gives 750 and passes, 7.555 gives 755.5 and fails; the 1e-6 margin absorbs binary
// rounding of values like 0.1.
bool inRange(const Range &range, double value)
{
    if (!std::isfinite(value) || value < range.low || value > range.high)
        return false;
    const double scaled = value * std::pow(10.0, range.decimals);
    return std::abs(scaled - std::round(scaled)) < 1e-6;
}

std::optional<double> numberInRange(const Range &range, const QString &text, const QLocale &locale)
{
    bool ok = false;
    // Leading and trailing spaces are allowed; the locale decides the decimal mark.
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !inRange(range, value))
        return std::nullopt;
    return value;
}

QString rangeRefusal(const Range &range, const QString &text) { return rangeWords(range, platform::quotedField(text)); }

QString rangeWords(const Range &range, const QString &shownValue)
{
    // Only the high end is grouped: 9999 reads "9,999", while 168 stays "168".
    const QString high = range.high >= 1000 ? grouped(range.high) : rangeNumber(range.high);
    const QString kind = range.decimals == 0
                             ? QStringLiteral("a whole number from %1 to %2").arg(rangeNumber(range.low), high)
                             : QStringLiteral("a number from %1 to %2 with at most %3 decimals")
                                   .arg(rangeNumber(range.low), high, QString::number(range.decimals));
    return QStringLiteral("%1 is no %2: %3.").arg(shownValue, QLatin1String(range.what), kind);
}

QString rangeNumber(double value)
{
    // Two decimals, then trailing zeros and a bare point are cut: 7.50 to "7.5", 40.00 to "40".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString textTooLong(const QString &what, const QString &text)
{
    // Counts UTF-16 units, as QString::size does.
    if (text.size() <= kLongestText)
        return {};
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("The %1 is too long: it has %2 characters, and a cell of the schedule holds at most %3.")
        .arg(what, c.toString(text.size()), c.toString(kLongestText));
}

} // namespace store
