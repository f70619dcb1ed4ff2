#include "platform/db/Collations.h"

#include "platform/TimeText.h"
#include "platform/db/Database.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::db {

namespace {

// "HH:MM:SS" exactly, read without building a string.
std::optional<QTime> storageForm(const unsigned char *text, int length)
{
    if (length != 8 || text[2] != ':' || text[5] != ':')
        return std::nullopt;
    int parts[3];
    for (int part = 0; part < 3; ++part) {
        const unsigned char high = text[part * 3], low = text[part * 3 + 1];
        if (high < '0' || high > '9' || low < '0' || low > '9')
            return std::nullopt;
        parts[part] = (high - '0') * 10 + (low - '0');
    }
    const QTime time(parts[0], parts[1], parts[2]);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

int sign(int value) { return (value > 0) - (value < 0); }

int compareBytes(int leftLength, const void *left, int rightLength, const void *right)
{
    const int common = std::min(leftLength, rightLength);
    if (const int order = common > 0 ? std::memcmp(left, right, std::size_t(common)) : 0)
        return sign(order);
    return sign(leftLength - rightLength);
}

// Times in time order, before every text that is no time (those in byte order),
// so the order stays total.
int compareTimesOfDay(void *, int leftLength, const void *left, int rightLength, const void *right)
{
    const auto a = storedTimeOfDay(static_cast<const unsigned char *>(left), leftLength);
    const auto b = storedTimeOfDay(static_cast<const unsigned char *>(right), rightLength);
    if (a && b)
        return sign(b->msecsTo(*a));
    if (a || b)
        return a ? -1 : 1;
    return compareBytes(leftLength, left, rightLength, right);
}

int compareNames(void *collator, int leftLength, const void *left, int rightLength, const void *right)
{
    return sign(static_cast<const QCollator *>(collator)->compare(
        QString::fromUtf8(static_cast<const char *>(left), leftLength),
        QString::fromUtf8(static_cast<const char *>(right), rightLength)));
}

// The C locale names no language: its names sort in the Unicode default order
// (the one English uses) rather than by character code, so "Émile" stays among
// the E's.
QCollator *userCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    auto *collator = new QCollator(locale);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

std::optional<QTime> storedTimeOfDay(const unsigned char *text, int length)
{
    if (auto time = storageForm(text, length))
        return time;
    return platform::parseTimeText(QString::fromUtf8(reinterpret_cast<const char *>(text), length));
}

void registerCollations(sqlite3 *db)
{
    const auto check = [db](int result) {
        if (result != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    };
    check(sqlite3_create_collation_v2(db, "timeofday", SQLITE_UTF8, nullptr, compareTimesOfDay, nullptr));
    // SQLite owns the collator once the collation is made, and not before.
    std::unique_ptr<QCollator> collator(userCollator());
    check(sqlite3_create_collation_v2(db, "locale", SQLITE_UTF8, collator.get(), compareNames,
                                      [](void *owned) { delete static_cast<QCollator *>(owned); }));
    collator.release();
}

} // namespace platform::db
