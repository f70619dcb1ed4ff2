/*
 * Stores, reads and words the employees' day wishes. Every wish passes preferenceRefusal:
 * writeDayPreferences checks before it writes, and readPreferences checks after CheckedRow's
 * per-column ranges. Only writeDayPreferences makes the table (requireTable), so readers test
 * tableExists first and read a missing table as no wishes; withWish only merges in memory.
 */
#include "store/Preferences.h"

#include "store/CheckedRow.h"
#include "store/PlanningTables.h"
#include "store/ShiftDatabase.h"

#include <QTime>

#include <algorithm>
#include <array>

namespace store {

using platform::db::Connection;
using platform::db::Recordset;

namespace {

// Minutes to "HH:mm"; the % 24 folds 1440 to 00:00, which is why preferenceText writes the day's
// end as 24:00 itself.
QString clock(int minutes) { return QTime((minutes / 60) % 24, minutes % 60).toString(QStringLiteral("HH:mm")); }

void requireTable(Connection &db)
{
    if (tableExists(db, kPreferenceTable))
        return;
    // The CHECK clauses repeat preferenceRefusal's bounds inside the database; the index serves
    // the employee-and-day filter of the delete and the read.
    db.Execute({QStringLiteral("CREATE TABLE tblPreference (fldid INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "fldempid INTEGER NOT NULL, fldday INTEGER NOT NULL CHECK (fldday BETWEEN 0 AND 6), "
                               "fldavoid INTEGER NOT NULL CHECK (fldavoid IN (0, 1)), "
                               "fldfrom INTEGER NOT NULL, fldto INTEGER NOT NULL, "
                               "CHECK (fldfrom >= 0 AND fldto <= 1440 AND fldfrom < fldto))"),
                {}});
    db.Execute({QStringLiteral("CREATE INDEX idxPreferenceEmployee ON tblPreference (fldempid, fldday)"), {}});
}

constexpr Range kKindRange{"kind of wish (0 prefer, 1 avoid)", 0, 1, 0};
// An end starts at 1 because an end of 0 would leave the wish no minute.
constexpr Range kWishEndRange{"end of a wish in minutes of the day", 1, kWholeDayEnd, 0};

} // namespace

QString preferenceWord(Preference::Kind kind)
{
    return kind == Preference::Kind::Avoid ? QStringLiteral("avoid") : QStringLiteral("prefer");
}

std::optional<Preference::Kind> preferenceKind(const QString &word)
{
    if (word == QLatin1String("prefer"))
        return Preference::Kind::Prefer;
    if (word == QLatin1String("avoid"))
        return Preference::Kind::Avoid;
    return std::nullopt;
}

QString preferenceText(const Preference &wish)
{
    QString text = wish.kind == Preference::Kind::Avoid ? QStringLiteral("Avoid ") : QStringLiteral("Prefer ");
    text += dayName(wish.day);
    if (!wish.wholeDay())
        text += QStringLiteral(" %1-%2").arg(clock(wish.from), wish.to == kWholeDayEnd ? QStringLiteral("24:00") : clock(wish.to));
    return text;
}

QString preferenceRefusal(const Preference &wish)
{
    if (!inRange(kDayRange, wish.day))
        return rangeRefusal(kDayRange, QString::number(wish.day));
    if (wish.from < 0 || wish.to > kWholeDayEnd || wish.to <= wish.from)
        return QStringLiteral("A wish ends after it starts on the same day (12:00 AM as its end means the end of the "
                              "day).");
    return {};
}

std::vector<Preference> withWish(const std::vector<Preference> &day, const Preference &wish)
{
    constexpr signed char kNone = -1;
    // One slot per minute of the day, holding the kind as 0 or 1, or -1 for no wish; later lays
    // overwrite earlier ones, so wish wins over the day's list.
    std::array<signed char, kWholeDayEnd> kinds;
    kinds.fill(kNone);
    const auto lay = [&](const Preference &over) {
        std::fill(kinds.begin() + over.from, kinds.begin() + over.to, static_cast<signed char>(over.kind));
    };
    for (const Preference &earlier : day)
        lay(earlier);
    lay(wish);
    std::vector<Preference> wishes;
    // Each run of equal slots becomes one wish, so touching wishes of one kind merge; all take
    // wish's employee and day. Example: Prefer 0–600 with Avoid 480–720 laid over gives Prefer
    // 0–480 and Avoid 480–720.
    for (int minute = 0; minute < kWholeDayEnd;) {
        const signed char kind = kinds[std::size_t(minute)];
        int end = minute + 1;
        while (end < kWholeDayEnd && kinds[std::size_t(end)] == kind)
            ++end;
        if (kind != kNone)
            wishes.push_back({wish.employeeId, wish.day, Preference::Kind(kind), minute, end});
        minute = end;
    }
    return wishes;
}

std::vector<Preference> readPreferences(Connection &db, std::optional<qint64> employeeId)
{
    std::vector<Preference> wishes;
    if (!tableExists(db, kPreferenceTable))
        return wishes;
    // fldid breaks ties, so equal starts come back in insertion order.
    const QString select = QStringLiteral("select * from tblPreference%1 order by fldempid,fldday,fldfrom,fldid");
    Recordset rs;
    if (employeeId)
        rs.Open({select.arg(QStringLiteral(" where fldempid=?")), {*employeeId}}, db);
    else
        rs.Open({select.arg(QString()), {}}, db);
    for (; !rs.EOF_(); rs.MoveNext()) {
        const CheckedRow row(rs, kPreferenceTable, QStringLiteral("fldid"));
        const Preference wish{row.id(QStringLiteral("fldempid")), int(row.integer(QStringLiteral("fldday"), kDayRange)),
                              row.integer(QStringLiteral("fldavoid"), kKindRange) ? Preference::Kind::Avoid
                                                                                  : Preference::Kind::Prefer,
                              int(row.integer(QStringLiteral("fldfrom"), kMinuteRange)),
                              int(row.integer(QStringLiteral("fldto"), kWishEndRange))};
        // The columns pass their own ranges one by one; this checks them together (end after
        // start) and reports the fault against fldto.
        if (const QString refusal = preferenceRefusal(wish); !refusal.isEmpty())
            row.refuse(QStringLiteral("fldto"), refusal);
        wishes.push_back(wish);
    }
    rs.Close();
    return wishes;
}

void writeDayPreferences(Connection &db, qint64 employeeId, int day, const std::vector<Preference> &wishes)
{
    for (const Preference &wish : wishes) {
        // All wishes are checked before the first statement, so a refused one changes nothing.
        if (const QString refusal = preferenceRefusal(wish); !refusal.isEmpty())
            throw platform::Error(refusal);
    }
    // Clearing a day needs no table when there is none, and none is made for it.
    if (wishes.empty() && !tableExists(db, kPreferenceTable))
        return;
    requireTable(db);
    db.Execute({QStringLiteral("delete from tblPreference where fldempid=? and fldday=?"), {employeeId, day}});
    for (const Preference &wish : wishes)
        db.Execute({QStringLiteral("insert into tblPreference (fldempid,fldday,fldavoid,fldfrom,fldto) values (?,?,?,?,?)"),
                    {employeeId, day, wish.kind == Preference::Kind::Avoid ? 1 : 0, wish.from, wish.to}});
}

} // namespace store
