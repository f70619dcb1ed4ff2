/*
 * Reads one column of the row a recordset stands on and checks that it is the kind the caller asks
 * for, throwing BadRow when it is not. Every typed reader goes through value, which turns a failed
 * column read into BadRow naming the table. A reader that dislikes a value calls refuse, which
 * builds one message from the table, the id column, the row's id as shownValue shows it, the
 * column and a reason. Because BadRow derives from DatabaseError, a caller that catches database
 * errors catches refusals too.
 */
#include "store/CheckedRow.h"

#include "platform/TerminalText.h"
#include "platform/TimeText.h"

namespace store {

using platform::db::Value;

namespace {

// A value as a message shows it: NULL, a number, or a text in quotes (cut to 80 characters).
QString shownValue(const Value &value)
{
    // Times are quoted like texts, so a message shows them as written; only whole and real numbers
    // stay bare.
    if (value.isNull())
        return QStringLiteral("NULL");
    if (std::holds_alternative<QString>(value.data()) || value.isTime())
        return platform::quotedField(value.toString());
    return value.toString();
}

// The number a value holds; nullopt for NULL, a text or a time.
std::optional<double> numberOf(const Value &value)
{
    if (const auto *whole = std::get_if<qint64>(&value.data()))
        return double(*whole);
    if (const auto *real = std::get_if<double>(&value.data()))
        return *real;
    return std::nullopt;
}

// YYYY-MM-DD, read by hand: a format string's parse costs more than the rest of a row.
QDate dateOf(const QString &text)
{
    // Anything but ten characters with dashes at positions 4 and 7 is refused before a digit is
    // read.
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return {};
    const auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype at = from; at < from + count; ++at) {
            // A non-digit makes the whole part -1, which the check below turns into an invalid
            // date.
            if (text[at] < QLatin1Char('0') || text[at] > QLatin1Char('9'))
                return -1;
            value = value * 10 + (text[at].unicode() - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // Parts of zero or -1 are refused here, and QDate itself gives an invalid date for a month
    // above 12 or a day past the month's end, so the caller sees an invalid date either way.
    return year >= 1 && month >= 1 && day >= 1 ? QDate(year, month, day) : QDate();
}

} // namespace

CheckedRow::CheckedRow(const platform::db::Recordset &rs, QString table, QString idColumn)
    : m_rs(rs), m_table(std::move(table)), m_idColumn(std::move(idColumn))
{
}

Value CheckedRow::value(const QString &column) const
{
    try {
        return m_rs.Fields(column);
    } catch (const platform::db::DatabaseError &) {
        throw BadRow(QStringLiteral("%1 has no column %2.").arg(m_table, column));
    }
}

QString CheckedRow::shown(const QString &column) const { return shownValue(value(column)); }

QDate CheckedRow::date(const QString &column) const
{
    const Value read = value(column);
    // Only a text value is parsed; a NULL, a number or a stored time gives an invalid QDate and so
    // a refusal.
    const QDate date = std::holds_alternative<QString>(read.data()) ? dateOf(std::get<QString>(read.data())) : QDate();
    if (!date.isValid())
        refuse(column, QStringLiteral("%1 is no date (YYYY-MM-DD).").arg(shownValue(read)));
    return date;
}

QTime CheckedRow::time(const QString &column) const
{
    const Value read = value(column);
    if (read.isTime())
        return std::get<QTime>(read.data());
    // NULL is refused without parsing; a number or a text is parsed from its text form.
    const auto time = read.isNull() ? std::nullopt : platform::parseTimeText(read.toString());
    if (!time)
        refuse(column, QStringLiteral("%1 is no time of day (HH:MM:SS).").arg(shownValue(read)));
    return *time;
}

void CheckedRow::refuse(const QString &column, const QString &reason) const
{
    // Reads the id column again to name the row; if that column is missing too, value throws its
    // own BadRow instead of this one.
    throw BadRow(QStringLiteral("%1, row %2 %3, column %4: %5")
                     .arg(m_table, m_idColumn, shownValue(value(m_idColumn)), column, reason));
}

bool CheckedRow::isNull(const QString &column) const { return value(column).isNull(); }

qint64 CheckedRow::id(const QString &column) const
{
    const QString named = column.isEmpty() ? m_idColumn : column;
    const Value read = value(named);
    // Only a stored whole number is an id; a real such as 3.0 is refused even though it is whole.
    if (const auto *whole = std::get_if<qint64>(&read.data()))
        return *whole;
    refuse(named, QStringLiteral("%1 is no id: a whole number.").arg(shownValue(read)));
}

qint64 CheckedRow::integer(const QString &column, const Range &range) const
{
    // The range is checked on the double, and the cast then cuts any fraction toward zero.
    return qint64(number(column, range));
}

double CheckedRow::number(const QString &column, const Range &range) const
{
    const Value read = value(column);
    const std::optional<double> number = numberOf(read);
    // A NULL or a text fails as no number and gets the same range words as a number outside the
    // range.
    if (!number || !inRange(range, *number))
        refuse(column, rangeWords(range, shownValue(read)));
    return *number;
}

QString CheckedRow::text(const QString &column) const
{
    const Value read = value(column);
    // The length is checked on the text form, so it applies to whatever the column holds, a number
    // included.
    const QString text = read.toString();
    if (const QString refusal = textTooLong(QStringLiteral("text"), text); !refusal.isEmpty())
        refuse(column, QStringLiteral("%1: %2").arg(shownValue(read), refusal));
    return text;
}

} // namespace store
