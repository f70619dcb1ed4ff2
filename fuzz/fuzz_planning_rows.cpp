// Rows another program may write into the planning tables, the saved weeks, their
// hours, the time off and the roster: any bytes, read as values of every kind
// (NULL, whole numbers, reals, texts), must give a week and its coverage, the
// saved weeks and their hours, or one refusal (platform::Error): no crash, no read
// past an array, no overflow.

#include "planning/Coverage.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "planstore/WeekStore.h"
#include "platform/db/Transaction.h"
#include "store/ShiftDatabase.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// A value taken from the front of the input, of the kind its first byte names.
QVariant valueOf(const std::uint8_t *&data, std::size_t &size)
{
    const auto take = [&](std::size_t count) {
        count = std::min(count, size);
        const auto *start = data;
        data += count;
        size -= count;
        return QByteArray(reinterpret_cast<const char *>(start), qsizetype(count));
    };
    const auto byte = [&] {
        const QByteArray one = take(1);
        return one.isEmpty() ? std::uint8_t(0) : std::uint8_t(one[0]);
    };
    switch (byte() % 5) {
    case 1:
        return int(qint8(byte()));
    case 2: {
        qint64 whole = 0;
        const QByteArray bytes = take(8);
        std::memcpy(&whole, bytes.constData(), std::size_t(bytes.size()));
        return whole;
    }
    case 3: {
        double real = 0;
        const QByteArray bytes = take(8);
        std::memcpy(&real, bytes.constData(), std::size_t(bytes.size()));
        return real;
    }
    case 4:
        return QString::fromUtf8(take(byte()));
    default:
        return QVariant();
    }
}

const char *const kInserts[] = {
    "insert into tblNeed values (?,?,?,?,?,?)",
    "insert into tblAvailability values (?,?,?,?,?)",
    "insert into tblRules values (?,?,?,?,?,?,?,?)",
    "insert into tblEmployee (fldid, fldname, fldposition) values (?,?,?)",
    "insert into tblWeek values (?,?,?,?)",
    "insert into tblWeekShift values (?,?,?,?,?,?,?,?)",
    "insert into tblWeekNeed values (?,?,?,?,?,?,?)",
    "insert into tblWeekHours values (?,?,?,?,?)",
    "insert into tblWeekState values (?,?,?)",
    "insert into tblTimeOff values (?,?,?,?,?)",
    "insert into tblPreference values (?,?,?,?,?,?)",
};
const int kColumns[] = {6, 5, 8, 3, 4, 8, 7, 5, 3, 5, 6};
constexpr int kTables = int(std::size(kColumns));

// Tables without types, as another program makes them.
const char *const kTablesMade[] = {
    "create table tblNeed(fldid, fldday, fldposition, fldfrom, fldto, fldcount)",
    "create table tblAvailability(fldid, fldempid, fldday, fldfrom, fldto)",
    "create table tblRules(fldempid, fldmaxhours, fldminhours, fldminshift, fldmaxshift, fldminrest, fldmaxdays, "
    "fldwage)",
    "create table tblWeek(fldmonday, fldweek, flddepartment, fldinterval)",
    "create table tblWeekShift(fldid, fldmonday, fldday, fldempid, fldname, fldposition, fldtimein, fldtimeout)",
    "create table tblWeekNeed(fldid, fldmonday, fldday, fldposition, fldfrom, fldto, fldcount)",
    "create table tblWeekHours(fldmonday, fldempid, fldname, fldshifts, fldseconds)",
    "create table tblWeekState(fldkey, fldmonday, fldfingerprint)",
    "create table tblTimeOff(fldid, fldempid, fldfrom, fldto, fldreason)",
    "create table tblPreference(fldid, fldempid, fldday, fldavoid, fldfrom, fldto)",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    static platform::db::Connection db;
    if (db.state() != platform::db::adStateOpen) {
        store::createDatabase(store::databasePath(folder.path()), false);
        db.Open(store::connectionString(folder.path()));
    }
    platform::db::Transaction rows(db); // never committed: every input starts from the empty file
    try {
        for (const char *table : kTablesMade)
            db.Execute({QString::fromLatin1(table), {}});
        while (size > 0) {
            const int table = data[0] % kTables;
            ++data;
            --size;
            QVariantList values;
            for (int column = 0; column < kColumns[table]; ++column)
                values << valueOf(data, size);
            db.Execute({QString::fromLatin1(kInserts[table]), values});
        }
        const planning::Week week = planning::readWeek(db);
        planning::computeCoverage(week, planning::Interval::QuarterHour);
        // The saved weeks as the export reads them, their hours as the history
        // adds them up, and the time off of each saved week.
        for (const planning::SavedWeek &saved : planning::loadSavedWeeks(db))
            planning::timeOffDays(db, saved.monday);
        planning::savedHours(db, 0);
        planning::loadTimeOff(db);
    } catch (const platform::Error &) {
    }
    return 0;
}
