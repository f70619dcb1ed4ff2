#include "platform/TimeText.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {

QString designator(QTime time)
{
    const QLocale locale = QLocale::system();
    QString text = time.hour() < 12 ? locale.amText() : locale.pmText();
    if (text.isEmpty())
        text = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    return text;
}

// Designators may hold no-break spaces ("a.\u00A0m."), which nobody types.
QString withPlainBlanks(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

int twelveHour(QTime time)
{
    const int hour = time.hour() % 12;
    return hour == 0 ? 12 : hour;
}

} // namespace

QString timeListText(QTime time)
{
    return QStringLiteral("%1:%2:%3 %4")
        .arg(twelveHour(time), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(designator(time));
}

QString longTimeFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // The long form carries the zone ("t", "tt", ...), which a time of day has
    // not; some locales bracket it ("(t)", "[t]") or set it off with a comma.
    format.remove(QRegularExpression(QStringLiteral("[\\s,]*[(\\[]?\\bt+\\b[)\\]]?")));
    // Day periods ("B" in zh_TW's "Bh:mm:ss", "b") are not known to every Qt
    // version, which would print the letter itself; the morning and afternoon
    // designator says the same. Quoted literal text is left alone.
    QString known;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || (c != QLatin1Char('B') && c != QLatin1Char('b'))) {
            known += c;
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == c)
            ++i;
        known += QStringLiteral("AP");
    }
    known = known.trimmed();
    return known.isEmpty() ? QStringLiteral("HH:mm:ss") : known;
}

QString longTimeText(QTime time, const QLocale &locale) { return locale.toString(time, longTimeFormat(locale)); }

QString longTimeText(QTime time)
{
    // Day lists format thousands of times per refill: work the format out once.
    static const QLocale locale = QLocale::system();
    static const QString format = longTimeFormat(locale);
    return locale.toString(time, format);
}

QString shortTimeText(QTime time) { return QLocale::system().toString(time, QLocale::ShortFormat); }

QString storageTimeText(QTime time) { return time.toString(QStringLiteral("HH:mm:ss")); }

std::optional<QTime> parseTimeText(const QString &input)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*(.*?)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(input);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    const QString suffix = withPlainBlanks(match.captured(4));
    if (!suffix.isEmpty()) {
        const QLocale locale = QLocale::system();
        const auto isDesignator = [&](const char *english, const QString &system) {
            return suffix.compare(QLatin1String(english), Qt::CaseInsensitive) == 0
                   || (!system.isEmpty() && suffix.compare(withPlainBlanks(system), Qt::CaseInsensitive) == 0);
        };
        const bool am = isDesignator("AM", locale.amText());
        const bool pm = isDesignator("PM", locale.pmText());
        if ((!am && !pm) || hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QTime> parseTypedTime(const QString &text)
{
    if (const auto time = parseTimeText(text))
        return time;
    // An hour with optional minutes, and an optional English designator of which
    // the first letter is enough.
    static const QRegularExpression loose(QStringLiteral("^\\s*(\\d{1,2})(?::(\\d{2}))?\\s*(?:([ap])\\.?\\s*(?:m\\.?)?)?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = loose.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    if (const QString designator = match.captured(3).toLower(); !designator.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (designator == QLatin1String("p") ? 12 : 0);
    }
    const QTime time(hour, minute);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

QStringList timeListEntries(int stepMinutes)
{
    QStringList times;
    for (int minutes = 0; minutes < 24 * 60; minutes += stepMinutes)
        times << timeListText(QTime(0, 0).addSecs(minutes * 60));
    return times;
}

QString shortTimeText(int minutes) { return shortTimeText(QTime(0, 0).addSecs(minutes * 60)); }

} // namespace platform
