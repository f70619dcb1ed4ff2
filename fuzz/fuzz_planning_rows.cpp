// Rows another program may write into the planning tables and the roster: any
// bytes, read as values of every kind (NULL, whole numbers, reals, texts), must
// give a week and its coverage or one refusal (platform::Error): no crash, no
// read past an array, no overflow.

#include "planning/Coverage.h"
#include "planstore/WeekStore.h"
#include "platform/db/Transaction.h"
#include "store/ShiftDatabase.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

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
};
const int kColumns[] = {6, 5, 8, 3};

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
        // Tables without types, as another program makes them.
        db.Execute({QStringLiteral("create table tblNeed(fldid, fldday, fldposition, fldfrom, fldto, fldcount)"), {}});
        db.Execute({QStringLiteral("create table tblAvailability(fldid, fldempid, fldday, fldfrom, fldto)"), {}});
        db.Execute({QStringLiteral("create table tblRules(fldempid, fldmaxhours, fldminhours, fldminshift, "
                                   "fldmaxshift, fldminrest, fldmaxdays, fldwage)"), {}});
        while (size > 0) {
            const int table = data[0] % 4;
            ++data;
            --size;
            QVariantList values;
            for (int column = 0; column < kColumns[table]; ++column)
                values << valueOf(data, size);
            db.Execute({QString::fromLatin1(kInserts[table]), values});
        }
        const planning::Week week = planning::readWeek(db);
        planning::computeCoverage(week, planning::Interval::QuarterHour);
    } catch (const platform::Error &) {
    }
    return 0;
}
