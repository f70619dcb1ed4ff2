// Records other programs write and ours does not: compact numbers, inline texts,
// formulas' cached results, string tables that switch width across CONTINUE,
// and damaged records that must be skipped without reading past them.

#include "XlsTestModels.h"

#include "platform/xls/XlsFile.h"

#include <QTest>

#include <bit>
#include <string_view>

using namespace xls;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes left, const Bytes &right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Little-endian 16-bit fields, one after the other.
template <class... Values>
Bytes u16(Values... values)
{
    Bytes out;
    ((out.push_back(std::uint8_t(values)), out.push_back(std::uint8_t(unsigned(values) >> 8))), ...);
    return out;
}
Bytes u32(std::uint32_t v) { return u16(v & 0xFFFF, v >> 16); }
Bytes f64(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return u32(std::uint32_t(bits)) + u32(std::uint32_t(bits >> 32));
}
// A text of one-byte characters with its 16-bit length and flags byte.
Bytes shortText(std::string_view text) { return u16(text.size()) + Bytes{0} + Bytes(text.begin(), text.end()); }

Bytes record(std::uint16_t id, const Bytes &data) { return u16(id, data.size()) + data; }
Bytes cellHeader(int row, int column, unsigned xf = 15) { return u16(row, column, xf); }

// A written one-sheet workbook, with extra records placed before the sheet's EOF
// (the stream's last record, so no offset moves).
Workbook readWithSheetRecords(const Bytes &extra, const Workbook &base)
{
    Bytes stream = buildWorkbookStream(base);
    stream.insert(stream.end() - 4, extra.begin(), extra.end());
    return parseWorkbookStream(stream.data(), stream.size());
}

// One sheet with these texts in A1, B1, ...
Workbook bookWithTexts(std::initializer_list<const char *> texts)
{
    Workbook workbook;
    workbook.sheets.emplace_back().name = "Sheet1";
    int column = 0;
    for (const char *text : texts)
        workbook.sheets[0].cells[cellKey(0, column++)] = {std::string(text), 0};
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
        const Bytes extra = record(0x027E, cellHeader(0, 0) + u32(42u << 2 | 0x02)) // integer
            + record(0x027E, cellHeader(0, 1) + u32(1234u << 2 | 0x03))            // integer / 100
            // the high bits of a double
            + record(0x027E, cellHeader(0, 2) + u32(std::uint32_t(std::bit_cast<std::uint64_t>(0.25) >> 32)))
            + record(0x00BD, u16(1, 3, 15) + u32(7u << 2 | 0x02) + u16(15) + u32(8u << 2 | 0x02) + u16(4))
            + record(0x00BE, u16(2, 0, 15, 15, 15, 2))
            + record(0x0204, cellHeader(3, 0) + u16(3) + Bytes{0x01} + u16(u'Z', u'o', u'ë'))
            + record(0x0205, cellHeader(4, 0) + Bytes{1, 0})
            + record(0x0205, cellHeader(4, 1) + Bytes{0x07, 1})
            + record(0x0006, cellHeader(5, 0) + f64(2.5) + Bytes(6, 0)) // flags, chn, no tokens
            + record(0x0006, cellHeader(5, 1) + Bytes{0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0})
            + record(0x0207, shortText("=A1!"));

        const Workbook workbook = readWithSheetRecords(extra, bookWithTexts({}));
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
        const Bytes extra = record(0x0203, cellHeader(1, 0))                   // NUMBER without its value
            + record(0x00BD, u16(2))                                           // MULRK claiming more than it holds
            + record(0x00FD, cellHeader(3, 0, 9999) + u32(77))                 // unknown XF, unknown string
            + record(0x0203, cellHeader(4, 300) + f64(1))                      // column past IV
            + record(0x00E5, u16(500, 0, 1, 0, 1))                             // count larger than the record holds
            + record(0x0204, cellHeader(5, 0) + u16(200) + Bytes{0, 'a', 'b'}); // text length past the record

        const Workbook workbook = readWithSheetRecords(extra, bookWithTexts({"only"}));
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
        // "Cook Ünal" begins one byte wide and continues two bytes wide.
        const Bytes sst = u32(3) + u32(3) + u16(9) + Bytes{0x00, 'C', 'o', 'o', 'k'};
        const Bytes continued = Bytes{0x01} + u16(u' ', u'Ü', u'n', u'a', u'l')
            // A rich-text string with two runs, its runs split over the next record.
            + u16(2) + Bytes{0x09} + u16(2)
            + Bytes{'A', 0, 'B', 0} // two bytes each: no flag change here
            + Bytes{1, 0, 2, 0};    // first run
        const Bytes last = Bytes{3, 0, 4, 0} /* second run */ + shortText("Tail");
        const Bytes table = record(0x00FC, sst) + record(0x003C, continued) + record(0x003C, last);

        const Workbook workbook = readWithStringTable(table, bookWithTexts({"x", "y", "z"}));
        QVERIFY(!workbook.sheets.empty());
        QCOMPARE(valueAt(workbook, 0, 0), QStringLiteral("text:Cook Ünal"));
        QCOMPARE(valueAt(workbook, 0, 1), QStringLiteral("text:AB"));
        QCOMPARE(valueAt(workbook, 0, 2), QStringLiteral("text:Tail"));
    }

    void truncatedStringTableKeepsWhatIsWhole()
    {
        const Bytes sst = u32(2) + u32(2) + shortText("ok")
            + u16(60000) + Bytes{1, 'a', 0, 'b'}; // claims far more than there is, and ends inside a character
        const Workbook workbook = readWithStringTable(record(0x00FC, sst), bookWithTexts({"x", "y"}));
        QVERIFY(!workbook.sheets.empty());
        QCOMPARE(valueAt(workbook, 0, 0), QStringLiteral("text:ok"));
        QCOMPARE(valueAt(workbook, 0, 1), QStringLiteral("text:"));
    }
};

QTEST_GUILESS_MAIN(TestXlsForeignRecords)
#include "tst_xlsforeignrecords.moc"
