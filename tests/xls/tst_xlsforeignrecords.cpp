// Records other programs write and ours does not: compact numbers, inline texts,
// formulas' cached results, string tables that switch width across CONTINUE,
// and damaged records that must be skipped without reading past them.

#include "XlsTestModels.h"

#include "platform/xls/XlsFile.h"

#include <QTest>

#include <bit>

using namespace xls;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes &out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putDouble(Bytes &out, double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    put32(out, static_cast<std::uint32_t>(bits));
    put32(out, static_cast<std::uint32_t>(bits >> 32));
}

Bytes &operator+=(Bytes &to, const Bytes &more)
{
    to.insert(to.end(), more.begin(), more.end());
    return to;
}
Bytes operator+(Bytes left, const Bytes &right) { return left += right; }

Bytes record(std::uint16_t id, const Bytes &data)
{
    Bytes out;
    put16(out, id);
    put16(out, static_cast<unsigned>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes cellHeader(int row, int column, unsigned xf = 15)
{
    Bytes out;
    put16(out, unsigned(row));
    put16(out, unsigned(column));
    put16(out, xf);
    return out;
}

// A written one-sheet workbook, with extra records placed before the sheet's EOF
// (the stream's last record, so no offset moves).
Workbook readWithSheetRecords(const Bytes &extra, const Workbook &base)
{
    Bytes stream = buildWorkbookStream(base);
    stream.insert(stream.end() - 4, extra.begin(), extra.end());
    return parseWorkbookStream(stream.data(), stream.size());
}

Workbook emptyBook()
{
    Workbook workbook;
    workbook.sheets.push_back(Sheet{.name = "Sheet1"});
    return workbook;
}

QString valueAt(const Workbook &workbook, int row, int column)
{
    const Cell *cell = workbook.sheets.at(0).find(row, column);
    return cell ? xlstest::describe(cell->value) : QStringLiteral("no cell");
}

// Replaces the globals' SST (and EXTSST) with other bytes, moving the sheet offset along.
Workbook readWithStringTable(const Bytes &table, const Workbook &base)
{
    Bytes stream = buildWorkbookStream(base);
    std::size_t sstStart = 0, sstEnd = 0, offsetField = 0;
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        const unsigned id = stream[pos] | stream[pos + 1] << 8;
        const std::size_t size = stream[pos + 2] | stream[pos + 3] << 8;
        if (id == 0x0085)
            offsetField = pos + 4;
        if (id == 0x00FC)
            sstStart = pos;
        if (id == 0x00FF) {
            sstEnd = pos + 4 + size;
            break;
        }
        pos += 4 + size;
    }
    if (!sstStart || !sstEnd || !offsetField)
        return {};
    const std::ptrdiff_t delta = std::ptrdiff_t(table.size()) - std::ptrdiff_t(sstEnd - sstStart);
    stream.erase(stream.begin() + std::ptrdiff_t(sstStart), stream.begin() + std::ptrdiff_t(sstEnd));
    stream.insert(stream.begin() + std::ptrdiff_t(sstStart), table.begin(), table.end());
    std::uint32_t offset = 0;
    for (int i = 3; i >= 0; --i)
        offset = offset << 8 | stream[offsetField + i];
    offset = static_cast<std::uint32_t>(offset + delta);
    for (int i = 0; i < 4; ++i)
        stream[offsetField + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    return parseWorkbookStream(stream.data(), stream.size());
}

} // namespace

class TestXlsForeignRecords : public QObject {
    Q_OBJECT

private slots:
    void readsCompactAndInlineCellRecords()
    {
        Bytes extra;
        Bytes rk = cellHeader(0, 0);
        put32(rk, 42u << 2 | 0x02); // integer
        extra += record(0x027E, rk);
        rk = cellHeader(0, 1);
        put32(rk, 1234u << 2 | 0x03); // integer / 100
        extra += record(0x027E, rk);
        rk = cellHeader(0, 2);
        put32(rk, static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(0.25) >> 32)); // high bits of a double
        extra += record(0x027E, rk);

        Bytes mulRk;
        put16(mulRk, 1);
        put16(mulRk, 3);
        for (std::uint32_t v : {7u, 8u}) {
            put16(mulRk, 15);
            put32(mulRk, v << 2 | 0x02);
        }
        put16(mulRk, 4);
        extra += record(0x00BD, mulRk);

        Bytes mulBlank;
        put16(mulBlank, 2);
        put16(mulBlank, 0);
        for (int i = 0; i < 3; ++i)
            put16(mulBlank, 15);
        put16(mulBlank, 2);
        extra += record(0x00BE, mulBlank);

        Bytes label = cellHeader(3, 0);
        put16(label, 3);
        label.push_back(0x01);
        for (char16_t c : u"Zoë")
            if (c)
                put16(label, c);
        extra += record(0x0204, label);

        Bytes boolean = cellHeader(4, 0);
        boolean.insert(boolean.end(), {1, 0});
        extra += record(0x0205, boolean);
        Bytes error = cellHeader(4, 1);
        error.insert(error.end(), {0x07, 1});
        extra += record(0x0205, error);

        Bytes numberFormula = cellHeader(5, 0);
        putDouble(numberFormula, 2.5);
        numberFormula.insert(numberFormula.end(), 6, 0); // flags, chn, no tokens
        extra += record(0x0006, numberFormula);
        Bytes textFormula = cellHeader(5, 1);
        textFormula.insert(textFormula.end(), {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
        extra += record(0x0006, textFormula);
        Bytes cached;
        put16(cached, 4);
        cached.push_back(0);
        cached.insert(cached.end(), {'=', 'A', '1', '!'});
        extra += record(0x0207, cached);

        const Workbook workbook = readWithSheetRecords(extra, emptyBook());
        QCOMPARE(valueAt(workbook, 0, 0), QStringLiteral("42"));
        QCOMPARE(valueAt(workbook, 0, 1), QStringLiteral("12.34"));
        QCOMPARE(valueAt(workbook, 0, 2), QStringLiteral("0.25"));
        QCOMPARE(valueAt(workbook, 1, 3), QStringLiteral("7"));
        QCOMPARE(valueAt(workbook, 1, 4), QStringLiteral("8"));
        for (int column = 0; column < 3; ++column)
            QCOMPARE(valueAt(workbook, 2, column), QStringLiteral("empty"));
        QCOMPARE(valueAt(workbook, 3, 0), QStringLiteral("text:Zoë"));
        QCOMPARE(valueAt(workbook, 4, 0), QStringLiteral("text:TRUE"));
        QCOMPARE(valueAt(workbook, 4, 1), QStringLiteral("text:#DIV/0!"));
        QCOMPARE(valueAt(workbook, 5, 0), QStringLiteral("2.5"));
        QCOMPARE(valueAt(workbook, 5, 1), QStringLiteral("text:=A1!")); // cached text, never evaluated
        QCOMPARE(workbook.sheets[0].cells.size(), std::size_t(13));
    }

    void skipsShortRecordsAndBadReferences()
    {
        Workbook base = emptyBook();
        base.sheets[0].cells[cellKey(0, 0)] = {std::string("only"), 0};
        Bytes extra;
        extra += record(0x0203, cellHeader(1, 0));     // NUMBER without its value
        Bytes mulRk;                                   // MULRK claiming more than it holds
        put16(mulRk, 2);
        extra += record(0x00BD, mulRk);
        Bytes badSst = cellHeader(3, 0, 9999);         // unknown XF
        put32(badSst, 77);                             // unknown string
        extra += record(0x00FD, badSst);
        Bytes wide = cellHeader(4, 300);               // column past IV
        putDouble(wide, 1);
        extra += record(0x0203, wide);
        Bytes merges;                                  // count larger than the record holds
        put16(merges, 500);
        put16(merges, 0);
        put16(merges, 1);
        put16(merges, 0);
        put16(merges, 1);
        extra += record(0x00E5, merges);
        Bytes label = cellHeader(5, 0);               // text length past the record
        put16(label, 200);
        label.push_back(0);
        label.insert(label.end(), {'a', 'b'});
        extra += record(0x0204, label);

        const Workbook workbook = readWithSheetRecords(extra, base);
        const Sheet &sheet = workbook.sheets[0];
        QCOMPARE(valueAt(workbook, 0, 0), QStringLiteral("text:only"));
        QCOMPARE(valueAt(workbook, 1, 0), QStringLiteral("no cell"));
        QCOMPARE(valueAt(workbook, 3, 0), QStringLiteral("text:"));
        QCOMPARE(sheet.cells.at(cellKey(3, 0)).format, 0u);
        QCOMPARE(valueAt(workbook, 5, 0), QStringLiteral("no cell"));
        QCOMPARE(sheet.cells.size(), std::size_t(2));
        QCOMPARE(sheet.merges, (std::vector<CellRange>{{0, 1, 0, 1}}));
    }

    void stringTableContinuesWithEitherWidth()
    {
        Workbook base = emptyBook();
        base.sheets[0].cells[cellKey(0, 0)] = {std::string("x"), 0};
        base.sheets[0].cells[cellKey(0, 1)] = {std::string("y"), 0};
        base.sheets[0].cells[cellKey(0, 2)] = {std::string("z"), 0};
        Bytes sst;
        put32(sst, 3);
        put32(sst, 3);
        // "Cook Ünal" begins one byte wide and continues two bytes wide.
        put16(sst, 9);
        sst.push_back(0x00);
        sst.insert(sst.end(), {'C', 'o', 'o', 'k'});
        Bytes continued{0x01};
        for (char16_t c : std::u16string(u" Ünal"))
            put16(continued, c);
        // A rich-text string with two runs, its runs split over the next record.
        put16(continued, 2);
        continued.push_back(0x09);
        put16(continued, 2);
        continued.insert(continued.end(), {'A', 0, 'B', 0}); // two bytes each: no flag change here
        continued.insert(continued.end(), {1, 0, 2, 0});     // first run
        Bytes last{3, 0, 4, 0};                             // second run
        put16(last, 4);
        last.push_back(0x00);
        last.insert(last.end(), {'T', 'a', 'i', 'l'});
        const Bytes table = record(0x00FC, sst) + record(0x003C, continued) + record(0x003C, last);

        const Workbook workbook = readWithStringTable(table, base);
        QVERIFY(!workbook.sheets.empty());
        QCOMPARE(valueAt(workbook, 0, 0), QStringLiteral("text:Cook Ünal"));
        QCOMPARE(valueAt(workbook, 0, 1), QStringLiteral("text:AB"));
        QCOMPARE(valueAt(workbook, 0, 2), QStringLiteral("text:Tail"));
    }

    void truncatedStringTableKeepsWhatIsWhole()
    {
        Workbook base = emptyBook();
        base.sheets[0].cells[cellKey(0, 0)] = {std::string("x"), 0};
        base.sheets[0].cells[cellKey(0, 1)] = {std::string("y"), 0};
        Bytes sst;
        put32(sst, 2);
        put32(sst, 2);
        put16(sst, 2);
        sst.push_back(0);
        sst.insert(sst.end(), {'o', 'k'});
        put16(sst, 60000); // claims far more than there is
        sst.push_back(1);
        sst.insert(sst.end(), {'a', 0, 'b'}); // and ends inside a character
        const Workbook workbook = readWithStringTable(record(0x00FC, sst), base);
        QVERIFY(!workbook.sheets.empty());
        QCOMPARE(valueAt(workbook, 0, 0), QStringLiteral("text:ok"));
        QCOMPARE(valueAt(workbook, 0, 1), QStringLiteral("text:"));
    }
};

QTEST_GUILESS_MAIN(TestXlsForeignRecords)
#include "tst_xlsforeignrecords.moc"
