// The writer's records, byte for byte, against layouts worked out by hand.

#include "XlsTestModels.h"

#include "platform/xls/XlsFile.h"

#include <QByteArray>
#include <QTest>

using namespace xls;

namespace {

// One record as split from the stream: its id and its raw bytes, header included, so nth can
// compare header and data as a single hex string.
struct RecordBytes {
    std::uint16_t id;
    QByteArray bytes; // header and data
};

// Walks the stream as a chain of records. Each has a 4-byte header (little-endian id, then
// little-endian data size) followed by that many data bytes. Header bytes "e5 00 1a 20", for
// example, give id 0x00E5 and size 0x201A = 8218, so the next record starts 8222 bytes on. A tail
// of fewer than four bytes is ignored.
std::vector<RecordBytes> records(const std::vector<std::uint8_t> &stream)
{
    std::vector<RecordBytes> result;
    for (std::size_t pos = 0; pos + 4 <= stream.size();) {
        const std::size_t size = stream[pos + 2] | stream[pos + 3] << 8;
        result.push_back({static_cast<std::uint16_t>(stream[pos] | stream[pos + 1] << 8),
                          QByteArray(reinterpret_cast<const char *>(stream.data() + pos), qsizetype(4 + size))});
        pos += 4 + size;
    }
    return result;
}

// The n-th record with this id, as spaced hex.
QByteArray nth(const std::vector<RecordBytes> &all, std::uint16_t id, int n = 0)
{
    // The && short-circuits, so n counts down only on records with a matching id: n = 1 picks the
    // second such record whatever lies between. The "missing" result lets tests prove that a
    // record is absent.
    for (const RecordBytes &record : all) {
        if (record.id == id && n-- == 0)
            return record.bytes.toHex(' ');
    }
    return "missing";
}

std::vector<RecordBytes> recordsOf(const Workbook &workbook) { return records(buildWorkbookStream(workbook)); }

// An empty name is replaced, so a default-constructed sheet can be written without being named
// first.
Workbook oneSheet(Sheet sheet = {})
{
    Workbook workbook;
    if (sheet.name.empty())
        sheet.name = "Sheet1";
    workbook.sheets.push_back(std::move(sheet));
    return workbook;
}

} // namespace

class TestXlsRecords : public QObject {
    Q_OBJECT

private slots:
    void globalsBeginWithBiff8Bof()
    {
        const auto all = recordsOf(oneSheet());
        QCOMPARE(all.front().bytes.toHex(' '), QByteArray("09 08 10 00 00 06 05 00 bb 0d cc 07 00 00 00 00 06 00 00 00"));
        // The second record with the same id opens the sheet's own substream and differs from the
        // globals' record in a single byte.
        QCOMPARE(nth(all, 0x0809, 1), QByteArray("09 08 10 00 00 06 10 00 bb 0d cc 07 00 00 00 00 06 00 00 00"));
    }

    // A 12 pt bold italic font in colour 3 adds one font record after four identical default ones.
    // Colour 3 is written as 10, the palette index plus seven that biffColor in the xlrd tests
    // expects. 12 pt is written as 240 twentieths (f0 00), against 200 (c8 00) for the default.
    void fontsSkipIndexFourAndCarryStyleAndColour()
    {
        Workbook workbook = oneSheet();
        CellFormat format;
        format.font = {"Arial", 12, true, true, 3};
        workbook.formats.intern(format);
        const auto all = recordsOf(workbook);
        const QByteArray normal("31 00 15 00 c8 00 00 00 ff 7f 90 01 00 00 00 00 00 00 05 00 41 72 69 61 6c");
        for (int i = 0; i < 4; ++i)
            QCOMPARE(nth(all, 0x0031, i), normal);
        QCOMPARE(nth(all, 0x0031, 4), QByteArray("31 00 15 00 f0 00 03 00 0a 00 bc 02 00 00 00 00 00 00 05 00 41 72 69 61 6c"));
        QCOMPARE(nth(all, 0x0031, 5), QByteArray("missing"));
        // Its XF refers to font index 5, the first after the missing index 4.
        QVERIFY(nth(all, 0x00E0, 16).startsWith("e0 00 14 00 05 00"));
    }

    // The cell XF for format index i is XF 15 + i, so format 1 is the seventeenth XF record (nth
    // index 16) and the default format's XF is nth index 15.
    void cellFormatBecomesOneXf()
    {
        Workbook workbook = oneSheet();
        CellFormat format;
        format.font.bold = true;
        format.numberFormat = kFormatTime;
        format.horizontal = HAlign::Center;
        format.vertical = VAlign::Center;
        format.wrap = true;
        format.left = {1, 3};
        format.top = {2, kAutomatic};
        format.bottom = {1, 10};
        format.fillColorIndex = 15;
        // Index 0 is already held by the default format, so the first distinct format interned
        // gets 1.
        QCOMPARE(workbook.formats.intern(format), 1u);
        const auto all = recordsOf(workbook);
        // 15 style XFs, the default cell XF, then this one.
        QCOMPARE(nth(all, 0x00E0, 15), QByteArray("e0 00 14 00 00 00 00 00 01 00 20 00 00 fc 00 00 40 20 40 20 00 00 c0 20"));
        QCOMPARE(nth(all, 0x00E0, 16), QByteArray("e0 00 14 00 05 00 13 00 01 00 1a 00 00 fc 01 12 0a 20 c0 08 00 04 16 20"));
        QCOMPARE(nth(all, 0x00E0, 17), QByteArray("missing"));
        QCOMPARE(nth(all, 0x0293), QByteArray("93 02 04 00 00 80 00 ff"));
    }

    // The records come out in row-then-column order, so (0,0), (0,1) and (1,0) give the three
    // label records in that order, although (2,3) was inserted first.
    void cellsBecomeNumberLabelAndBlankRecords()
    {
        Sheet sheet;
        // 1.5 is written as its eight little-endian IEEE 754 bytes ending f8 3f, and format 0
        // appears as XF 15 (0f 00).
        sheet.cells[cellKey(2, 3)] = {1.5, 0};
        sheet.cells[cellKey(0, 0)] = {std::string("Week 50"), 0};
        sheet.cells[cellKey(0, 1)] = {std::string("Zoë"), 0};
        // The same text twice yields one shared string referenced twice, so both "Week 50" label
        // records carry string index 0.
        sheet.cells[cellKey(1, 0)] = {std::string("Week 50"), 0};
        // An empty value becomes a blank record that still carries its XF.
        sheet.cells[cellKey(1, 1)] = {std::monostate{}, 0};
        const auto all = recordsOf(oneSheet(sheet));
        QCOMPARE(nth(all, 0x0203), QByteArray("03 02 0e 00 02 00 03 00 0f 00 00 00 00 00 00 00 f8 3f"));
        QCOMPARE(nth(all, 0x00FD, 0), QByteArray("fd 00 0a 00 00 00 00 00 0f 00 00 00 00 00"));
        QCOMPARE(nth(all, 0x00FD, 1), QByteArray("fd 00 0a 00 00 00 01 00 0f 00 01 00 00 00"));
        QCOMPARE(nth(all, 0x00FD, 2), QByteArray("fd 00 0a 00 01 00 00 00 0f 00 00 00 00 00"));
        QCOMPARE(nth(all, 0x0201), QByteArray("01 02 06 00 01 00 01 00 0f 00"));
        // Three references, two strings; "Zoë" fits in single bytes.
        QCOMPARE(nth(all, 0x00FC),
                 QByteArray("fc 00 18 00 03 00 00 00 02 00 00 00 07 00 00 57 65 65 6b 20 35 30 03 00 00 5a 6f eb"));
        // The dimensions run from row 0 to one past the last row, 2, and from column 0 to one past
        // the last column, 3.
        QCOMPARE(nth(all, 0x0200), QByteArray("00 02 0e 00 00 00 00 00 03 00 00 00 00 00 04 00 00 00"));
    }

    // A single merge is one record holding a count of 1 and the range rows 0-1, columns 0-2.
    void mergedRangesAreSplitEvery1027()
    {
        Sheet sheet;
        sheet.merges.push_back({0, 1, 0, 2});
        QCOMPARE(nth(recordsOf(oneSheet(sheet)), 0x00E5), QByteArray("e5 00 0a 00 01 00 00 00 01 00 00 00 02 00"));

        // Adding 1029 non-overlapping ranges makes 1030. The first record takes 1027, at 2 count
        // bytes plus 8 per range = 8218 bytes. The second takes the other three in 2 + 3 x 8 = 26
        // bytes (1a 00).
        for (int i = 1; i < 1030; ++i)
            sheet.merges.push_back({i * 2, i * 2, 0, 1});
        const auto all = recordsOf(oneSheet(sheet));
        QVERIFY(nth(all, 0x00E5, 0).startsWith("e5 00 1a 20 03 04")); // 1027 ranges: 8218 bytes
        QVERIFY(nth(all, 0x00E5, 1).startsWith("e5 00 1a 00 03 00")); // the other three
        QCOMPARE(nth(all, 0x00E5, 2), QByteArray("missing"));
    }

    void sharedStringsContinueWithoutSplittingCharacters()
    {
        Sheet sheet;
        // 9000 = 0x2328 characters, all single-byte, so the length reads 28 23 and the flags byte
        // 00. The first record's data is 0x2020 = 8224 bytes.
        sheet.cells[cellKey(0, 0)] = {std::string(9000, 'a'), 0};
        auto all = recordsOf(oneSheet(sheet));
        // 8 bytes of counts, 3 of header, 8213 characters fill the record; 787 follow after a flags byte.
        QVERIFY(nth(all, 0x00FC).startsWith("fc 00 20 20 01 00 00 00 01 00 00 00 28 23 00 61"));
        // The continuation's 0x0314 = 788 bytes are one flags byte plus the remaining 787
        // characters.
        QVERIFY(nth(all, 0x003C).startsWith("3c 00 14 03 00 61 61"));

        // "ё" is outside Latin-1, so the string is written with two bytes per character: flags 01,
        // then 51 04 for each character. 8 + 3 + 4106 x 2 = 8223, and a 4107th character would
        // need 8225.
        std::string cyrillic;
        for (int i = 0; i < 9000; ++i)
            cyrillic += "ё";
        sheet.cells[cellKey(0, 0)] = {cyrillic, 0};
        all = recordsOf(oneSheet(sheet));
        // 4106 two-byte characters fit: the record stops one byte short rather than halve one.
        QVERIFY(nth(all, 0x00FC).startsWith("fc 00 1f 20 01 00 00 00 01 00 00 00 28 23 01 51 04"));
        // Each continuation restarts with a flags byte, so 8223 = 1 + 4111 x 2 and the last holds
        // 1 + 783 x 2 = 1567 bytes; 4106 + 4111 + 783 = 9000.
        QVERIFY(nth(all, 0x003C, 0).startsWith("3c 00 1f 20 01 51 04")); // 4111 more
        QVERIFY(nth(all, 0x003C, 1).startsWith("3c 00 1f 06 01 51 04")); // the last 783
        QCOMPARE(nth(all, 0x003C, 2), QByteArray("missing"));
        // Parsing the same stream must join the pieces back into the original text; key 0 is cell
        // (0,0).
        const Workbook loaded = [&] {
            const auto stream = buildWorkbookStream(oneSheet(sheet));
            return parseWorkbookStream(stream.data(), stream.size());
        }();
        QCOMPARE(xlstest::describe(loaded.sheets[0].cells.at(0).value), xlstest::describe(CellValue(cyrillic)));
    }

    void columnWidthsInDigitUnits()
    {
        Sheet sheet;
        // Columns 1 and 2 share a width and so share one record covering 1 to 2. Width 0 gives a
        // zero width whose option flags differ from the user-set ones.
        sheet.columnWidths = {{1, 20.5}, {2, 20.5}, {4, 0.5}, {5, 0}};
        const auto all = recordsOf(oneSheet(sheet));
        // Trunc((20.5 x 7 + 5) / 7 x 256) = 5430, user-set, default XF 15.
        QCOMPARE(nth(all, 0x007D, 0), QByteArray("7d 00 0c 00 01 00 02 00 36 15 0f 00 02 00 00 00"));
        // Half a character is 6 px: Trunc(6 / 7 x 256) = 219.
        QCOMPARE(nth(all, 0x007D, 1), QByteArray("7d 00 0c 00 04 00 04 00 db 00 0f 00 02 00 00 00"));
        QCOMPARE(nth(all, 0x007D, 2), QByteArray("7d 00 0c 00 05 00 05 00 00 00 0f 00 03 00 00 00"));
    }

    void sheetWideFormatCoversEveryColumn()
    {
        // A sheet's default format also gives columns without a width a record at the default
        // width, so every column carries it. Here that is columns 0-2, then 3 alone, then 4 up to
        // 255 (ff 00).
        Workbook workbook = oneSheet();
        CellFormat large;
        large.font.size = 14;
        workbook.sheets[0].defaultFormat = workbook.formats.intern(large);
        workbook.sheets[0].columnWidths[3] = 12;
        const auto all = recordsOf(workbook);
        // Default width 8.43 is 2340 units; every column carries XF 16.
        QCOMPARE(nth(all, 0x007D, 0), QByteArray("7d 00 0c 00 00 00 02 00 24 09 10 00 00 00 00 00"));
        // Trunc((12 x 7 + 5) / 7 x 256) = Trunc(3254.9) = 3254, written b6 0c.
        QCOMPARE(nth(all, 0x007D, 1), QByteArray("7d 00 0c 00 03 00 03 00 b6 0c 10 00 02 00 00 00"));
        QCOMPARE(nth(all, 0x007D, 2), QByteArray("7d 00 0c 00 04 00 ff 00 24 09 10 00 00 00 00 00"));
        // 12.75 pt kept although the sheet's font is larger.
        QCOMPARE(nth(all, 0x0225), QByteArray("25 02 04 00 01 00 ff 00"));
    }

    // Only the first sheet gets a selection and an active cell, so the second keeps its defaults
    // and opens at A1.
    void activeSheetIsSelectedAndOpensAtItsActiveCell()
    {
        Workbook workbook = oneSheet();
        workbook.sheets.emplace_back().name = "Other";
        workbook.sheets[0].selection = {5, 6, 1, 2};
        workbook.sheets[0].activeRow = 5;
        workbook.sheets[0].activeColumn = 1;
        const auto all = recordsOf(workbook);
        // WINDOW2: the active sheet is selected and active (0x06B6), the other neither.
        QCOMPARE(nth(all, 0x023E, 0), QByteArray("3e 02 12 00 b6 06 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"));
        QCOMPARE(nth(all, 0x023E, 1), QByteArray("3e 02 12 00 b6 00 00 00 00 00 40 00 00 00 00 00 00 00 00 00 00 00"));
        // SELECTION right after it: pane 3, active cell B6, one range B6:C7; a new sheet at A1.
        QCOMPARE(nth(all, 0x001D, 0), QByteArray("1d 00 0f 00 03 05 00 01 00 00 00 01 00 05 00 06 00 01 02"));
        QCOMPARE(nth(all, 0x001D, 1), QByteArray("1d 00 0f 00 03 00 00 00 00 00 00 01 00 00 00 00 00 00 00"));
        // Checked across the whole stream: every selection record directly follows a window
        // record.
        for (std::size_t i = 1; i < all.size(); ++i) {
            if (all[i].id == 0x001D)
                QCOMPARE(all[i - 1].id, std::uint16_t(0x023E));
        }
    }

    void pageSetupFitsOnOnePage()
    {
        Sheet sheet;
        // Orientation 2 and zoom 0 are expected to produce the landscape, fit-to-one-page setup
        // checked below.
        sheet.pageSetup.orientation = 2;
        sheet.pageSetup.zoom = 0;
        // A 36 pt left margin is written as 36 / 72 = 0.5 inches, the double ending e0 3f in the
        // last record.
        sheet.pageSetup.leftMargin = 36;
        const auto all = recordsOf(oneSheet(sheet));
        QCOMPARE(nth(all, 0x0081), QByteArray("81 00 02 00 c1 05"));
        // A4, scale 100, first page 1, 1 x 1 pages, landscape (portrait bit clear), 600 dpi,
        // header and footer 0.3 in, one copy.
        QCOMPARE(nth(all, 0x00A1), QByteArray("a1 00 22 00 09 00 64 00 01 00 01 00 01 00 00 00 58 02 58 02 33 33 33 "
                                              "33 33 33 d3 3f 33 33 33 33 33 33 d3 3f 01 00"));
        QCOMPARE(nth(all, 0x0026), QByteArray("26 00 08 00 00 00 00 00 00 00 e0 3f"));
    }
};

QTEST_GUILESS_MAIN(TestXlsRecords)
#include "tst_xlsrecords.moc"
