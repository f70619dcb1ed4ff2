// The BIFF8 writer: one small function per record, a record stream kept apart
// from the OLE2 container, and an all-or-nothing save.

#include "platform/xls/Biff.h"
#include "platform/xls/XlsFile.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace xls {

using namespace biff;

namespace {

// Little-endian record data.
class Bytes {
public:
    // Appends one byte, keeping only the low 8 bits of v, so callers may pass wider values that
    // have already been masked or shifted down.
    Bytes &u8(unsigned v)
    {
        m_data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Writes the low byte first, so 0x1234 becomes 34 12. u32 and f64 build on this to give every
    // multi-byte field little-endian order.
    Bytes &u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
    Bytes &u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes &f64(double v)
    {
        // Reinterprets the IEEE double's bits without converting them, then writes the low 32 bits
        // before the high 32 bits, making the whole 8 bytes little-endian.
        const auto bits = std::bit_cast<std::uint64_t>(v);
        return u32(static_cast<std::uint32_t>(bits)).u32(static_cast<std::uint32_t>(bits >> 32));
    }
    // Appends n zero bytes. Used to pad a record to a fixed length or to fill an all-zero block.
    Bytes &zeros(std::size_t n)
    {
        m_data.insert(m_data.end(), n, 0);
        return *this;
    }
    // UTF-16 characters, one byte each when all of them fit (the "compressed" form).
    Bytes &characters(const std::u16string &text, bool compressed)
    {
        // In compressed form only the low byte of each code unit is kept. A caller must therefore
        // pass true only after isCompressible has confirmed that every unit is below 0x100.
        for (char16_t c : text)
            compressed ? u8(c) : u16(c);
        return *this;
    }
    // ShortXLUnicodeString: u8 length, flags, characters.
    Bytes &shortString(const std::u16string &text)
    {
        // The length is cast to one byte, so the text must hold at most 255 UTF-16 units. Callers
        // enforce this through checkedText limits of 255 or 31.
        const bool compressed = isCompressible(text);
        return u8(static_cast<unsigned>(text.size())).u8(compressed ? 0 : 1).characters(text, compressed);
    }
    // XLUnicodeString: u16 length, flags, characters.
    Bytes &longString(const std::u16string &text)
    {
        // Same layout as shortString, except the length takes two bytes.
        const bool compressed = isCompressible(text);
        return u16(static_cast<unsigned>(text.size())).u8(compressed ? 0 : 1).characters(text, compressed);
    }
    std::size_t size() const { return m_data.size(); }
    const std::vector<std::uint8_t> &data() const { return m_data; }

    // True for an empty string too, so empty text is always written in the one-byte form.
    static bool isCompressible(const std::u16string &text)
    {
        return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
    }

private:
    std::vector<std::uint8_t> m_data;
};

// The Workbook stream: framed records appended one after the other.
class RecordStream {
public:
    // Frames one record as id, then data length (both u16, low byte first), then the data. Every
    // record header is therefore 4 bytes, which BoundSheet offsets and EXTSST positions rely on.
    // Oversized data throws before anything is appended, so the stream never holds a partial
    // record.
    void record(std::uint16_t id, const Bytes &data = {})
    {
        if (data.size() > kMaxRecordData)
            throw FileError("A record is larger than the file format allows.");
        const std::size_t size = data.size();
        m_bytes.insert(m_bytes.end(), {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                       static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8)});
        m_bytes.insert(m_bytes.end(), data.data().begin(), data.data().end());
    }
    // The byte offset at which the next record will start.
    std::size_t position() const { return m_bytes.size(); }
    // Overwrites 4 already written bytes, low byte first. The position must point inside the
    // stream, because no bounds check is made.
    void patchU32(std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    // Moves the bytes out, leaving this stream empty. Call it only once, after the last record and
    // patch.
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

[[noreturn]] void fail(const std::string &reason) { throw FileError(reason); }

// The limit counts UTF-16 code units after conversion, not UTF-8 bytes. A character outside the
// BMP therefore uses two of the allowed units.
std::u16string checkedText(const std::string &text, std::size_t maximum, const char *what)
{
    std::u16string utf16 = utf8ToUtf16(text);
    if (utf16.size() > maximum)
        fail(std::string(what) + " is longer than " + std::to_string(maximum) + " characters.");
    return utf16;
}

// ---------------------------------------------------------------- records

void writeBof(RecordStream &out, std::uint16_t type)
{
    // The type argument separates the workbook-globals BOF from the per-sheet BOF. All other
    // fields are the same for both.
    out.record(kBof, Bytes{}.u16(kBiff8).u16(type).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
}

void writeEof(RecordStream &out) { out.record(kEof); }

void writeU16Record(RecordStream &out, std::uint16_t id, unsigned value) { out.record(id, Bytes{}.u16(value)); }

void writeInterface(RecordStream &out)
{
    // Wraps the MMS record between the interface header and interface end records.
    writeU16Record(out, kInterfaceHdr, 1200);
    writeU16Record(out, kMms, 0);
    out.record(kInterfaceEnd);
}

void writeWriteAccess(RecordStream &out)
{
    Bytes data;
    // The name is written as a long string and then zero-padded so the record data totals 112
    // bytes.
    data.longString(u"shiftsched");
    data.zeros(112 - data.size()); // the user name is padded to a fixed size
    out.record(kWriteAccess, data);
}

void writeTabId(RecordStream &out, std::size_t sheetCount)
{
    Bytes data;
    // Writes sheet ids 1, 2, … in sheet order, one u16 each. For three sheets this gives 1 2 3.
    for (std::size_t i = 0; i < sheetCount; ++i)
        data.u16(static_cast<unsigned>(i + 1));
    out.record(kTabId, data);
}

void writeWindow1(RecordStream &out, int activeSheet)
{
    // The window position and size are fixed. Only the selected tab varies: it is the index passed
    // in, which buildWorkbookStream has already clamped into range.
    out.record(kWindow1, Bytes{}
                             .u16(360)
                             .u16(270)
                             .u16(14940)
                             .u16(9150)
                             .u16(0x38)
                             .u16(static_cast<unsigned>(activeSheet))
                             .u16(0)
                             .u16(1)
                             .u16(600));
}

void writeFont(RecordStream &out, const Font &font)
{
    // Fonts names over 255 units throw, because the name is written as a short string with a
    // one-byte length.
    const std::u16string name = checkedText(font.name, 255, "A font name");
    // The size is converted to twips and clamped between 20 and 8191, so 0.5 pt is stored as 20
    // and a huge size as 8191.
    const std::uint16_t twips = std::clamp<std::uint16_t>(pointsToTwips(font.size), 20, 8191);
    out.record(kFont, Bytes{}
                          .u16(twips)
                          .u16((font.bold ? 0x01 : 0) | (font.italic ? 0x02 : 0))
                          .u16(toBiffColor(font.colorIndex, 0x7FFF))
                          .u16(font.bold ? 700 : 400)
                          .u16(0) // escapement
                          .u8(0)  // underline
                          .u8(0)  // family
                          .u8(0)  // charset
                          .u8(0)
                          .shortString(name));
}

// Only built-in number formats exist in the model; anything else is shown as General.
std::uint16_t writableNumberFormat(std::uint16_t numberFormat) { return numberFormat < 50 ? numberFormat : 0; }

// Builds a cell XF when styleXf is false, or a style XF when it is true. The style variant differs
// only in its parent field and in the byte written as 0x00 rather than 0xFC.
void writeXf(RecordStream &out, const CellFormat &format, unsigned fontIndex, bool styleXf)
{
    // Each border colour is a 7-bit field in the packed words below, computed by toBiffColor with
    // 64 as its second argument.
    const auto borderColor = [](const BorderLine &line) -> std::uint32_t { return toBiffColor(line.colorIndex, 64); };
    // Packs the four 4-bit line styles into bits 0-15 (left, right, top, bottom), then the left
    // colour from bit 16 and the right colour from bit 23.
    const std::uint32_t lines = (format.left.style & 0xFu) | (format.right.style & 0xFu) << 4 |
                                (format.top.style & 0xFu) << 8 | (format.bottom.style & 0xFu) << 12 |
                                borderColor(format.left) << 16 | borderColor(format.right) << 23;
    // Only palette indexes 1 to 56 count as a fill. Any other value writes the unfilled colour
    // pair and leaves bit 26 clear.
    const bool filled = format.fillColorIndex >= 1 && format.fillColorIndex <= 56;
    // The top colour sits in bits 0-6 and the bottom colour in bits 7-13. Bit 26 is set only for a
    // filled cell.
    const std::uint32_t moreLines =
        borderColor(format.top) | borderColor(format.bottom) << 7 | (filled ? 1u : 0u) << 26;
    // The fill colour goes in the low 7 bits with 64 above it. An unfilled cell gets the fixed
    // pair 64 and 65 instead.
    const unsigned fillColors = filled ? (toBiffColor(format.fillColorIndex, 64) | 64u << 7) : (64u | 65u << 7);
    // Horizontal alignment takes bits 0-2, wrap takes bit 3, and vertical alignment takes bits
    // 4-6. Each enum value is masked to 3 bits, so an out-of-range value cannot spill into the
    // neighbouring fields.
    const unsigned alignment = (static_cast<unsigned>(format.horizontal) & 7) | (format.wrap ? 0x08 : 0) |
                               (static_cast<unsigned>(format.vertical) & 7) << 4;
    out.record(kXf, Bytes{}
                        .u16(fontIndex)
                        .u16(writableNumberFormat(format.numberFormat))
                        .u16(styleXf ? 0xFFF5 : 0x0001)
                        .u8(alignment)
                        .u8(0)
                        .u8(0)
                        .u8(styleXf ? 0x00 : 0xFC)
                        .u32(lines)
                        .u32(moreLines)
                        .u16(fillColors));
}

// A single built-in style record with a fixed XF reference. It is written once, after all XFs.
void writeNormalStyle(RecordStream &out) { out.record(kStyle, Bytes{}.u16(0x8000).u8(0).u8(0xFF)); }

// Returns the position of the offset field, patched once the sheet's BOF is placed.
std::size_t writeBoundSheet(RecordStream &out, const std::string &name)
{
    // Sheet names are limited to 31 UTF-16 units and must not be empty. The forbidden-character
    // check runs on the UTF-8 text, which is enough because every character tested is ASCII.
    const std::u16string utf16 = checkedText(name, 31, "A sheet name");
    if (utf16.empty())
        fail("A sheet has no name.");
    if (name.find_first_of("[]:*?/\\") != std::string::npos)
        fail("The sheet name \"" + name + "\" contains a character that sheet names cannot hold.");
    // The stream offset is the first data field, so its position is the record start plus the
    // 4-byte header.
    const std::size_t offsetField = out.position() + 4;
    // Offset 0 is a placeholder. buildWorkbookStream patches it once the globals size is known.
    out.record(kBoundSheet, Bytes{}.u32(0).u8(0).u8(0).shortString(utf16));
    return offsetField;
}

// SST with CONTINUE records: a string's header and first character share a record;
// characters split over records restart with a flags byte; EXTSST indexes buckets.
class SharedStrings {
public:
    // Every call counts as one reference, including repeats. Only the first occurrence of a text
    // stores a string, so adding "a", "b", "a" gives 3 references, 2 strings, and indexes 0, 1, 0.
    std::uint32_t add(const std::string &text)
    {
        ++m_references;
        auto [it, inserted] = m_index.try_emplace(text, static_cast<std::uint32_t>(m_strings.size()));
        if (inserted)
            m_strings.push_back(checkedText(text, kMaxCellTextLength, "A cell text"));
        return it->second;
    }

    void write(RecordStream &out) const
    {
        // One EXTSST entry is written per bucket of strings. Each bucket holds at least 8 strings
        // and grows with the count, so 2000 strings give 2000/128 + 1 = 16 per bucket.
        const std::size_t perBucket = std::max<std::size_t>(8, m_strings.size() / 128 + 1);
        std::vector<Bytes> records(1);
        // The first record starts with the total reference count and the unique string count.
        records[0].u32(m_references).u32(static_cast<std::uint32_t>(m_strings.size()));
        std::vector<std::pair<std::size_t, std::size_t>> buckets; // (record, offset in its data)
        const auto room = [&] { return kMaxRecordData - records.back().size(); };
        for (std::size_t i = 0; i < m_strings.size(); ++i) {
            const std::u16string &text = m_strings[i];
            const bool compressed = Bytes::isCompressible(text);
            const std::size_t charSize = compressed ? 1 : 2;
            // A string's 3-byte header and its first character must share a record, so a new
            // CONTINUE is started when they do not both fit. An empty string needs only the
            // header.
            if (room() < 3 + (text.empty() ? 0 : charSize))
                records.emplace_back();
            // Records the record index and the byte offset within its data where each bucket's
            // first string begins. This is taken after any record switch so that it points at the
            // string header.
            if (i % perBucket == 0)
                buckets.emplace_back(records.size() - 1, records.back().size());
            records.back().u16(static_cast<unsigned>(text.size())).u8(compressed ? 0 : 1);
            std::size_t done = 0;
            while (true) {
                // Writes as many whole characters as fit. With 6 bytes of room and 10 one-byte
                // characters, the 3-byte header leaves room for 3 characters. A CONTINUE then
                // starts with the flags byte and takes the other 7.
                const std::size_t count = std::min(text.size() - done, room() / charSize);
                records.back().characters(text.substr(done, count), compressed);
                done += count;
                if (done == text.size())
                    break;
                records.emplace_back();
                records.back().u8(compressed ? 0 : 1);
            }
        }
        // SST and CONTINUE must be written back to back, and the start of each is remembered so
        // bucket offsets can become stream positions.
        std::vector<std::size_t> recordStarts;
        for (std::size_t r = 0; r < records.size(); ++r) {
            recordStarts.push_back(out.position());
            out.record(r == 0 ? kSst : kContinue, records[r]);
        }
        Bytes extSst;
        extSst.u16(static_cast<unsigned>(perBucket));
        for (const auto &[record, offset] : buckets)
            extSst.u32(static_cast<std::uint32_t>(recordStarts[record] + 4 + offset)).u16(static_cast<unsigned>(4 + offset)).u16(0);
        out.record(kExtSst, extSst);
    }

private:
    std::uint32_t m_references = 0;
    std::vector<std::u16string> m_strings;
    std::map<std::string, std::uint32_t> m_index;
};

void writeDefaultRowHeight(RecordStream &out, bool unsynced)
{
    out.record(kDefaultRowHeightRecord, Bytes{}.u16(unsynced ? 0x0001 : 0).u16(kDefaultRowTwips));
}

// Converts points to inches by dividing by 72, so 54 pt is written as 0.75.
void writeMargin(RecordStream &out, std::uint16_t id, double points) { out.record(id, Bytes{}.f64(points / 72)); }

void writeSetup(RecordStream &out, const PageSetup &setup)
{
    // A zoom of 0 means fit to pages. In that case the scale field is written as 100, and the fit
    // counts and the WSBOOL fit flag take effect instead.
    const bool fitToPages = setup.zoom == 0;
    // Only orientation 2 leaves bit 0x02 clear. Every other value sets it.
    unsigned flags = setup.orientation == 2 ? 0 : 0x02;
    // Only the values 16 and 1 set comment-printing bits. Any other value prints no comments.
    if (setup.printComments == 16) // in place
        flags |= 0x20;
    else if (setup.printComments == 1) // at the end of the sheet
        flags |= 0x20 | 0x200;
    out.record(kSetup, Bytes{}
                           .u16(static_cast<unsigned>(std::clamp(setup.paperSize, 0, 0xFFFF)))
                           .u16(fitToPages ? 100 : static_cast<unsigned>(std::clamp(setup.zoom, 10, 400)))
                           .u16(1)
                           .u16(static_cast<unsigned>(std::clamp(setup.fitToPagesWide, 0, 0x7FFF)))
                           .u16(static_cast<unsigned>(std::clamp(setup.fitToPagesTall, 0, 0x7FFF)))
                           .u16(flags)
                           .u16(600)
                           .u16(600)
                           .f64(setup.headerMargin / 72)
                           .f64(setup.footerMargin / 72)
                           .u16(1));
}

void writeColInfo(RecordStream &out, int first, int last, std::uint16_t units, unsigned xf, unsigned flags)
{
    out.record(kColInfo, Bytes{}
                             .u16(static_cast<unsigned>(first))
                             .u16(static_cast<unsigned>(last))
                             .u16(units)
                             .u16(xf)
                             .u16(flags)
                             .u16(0));
}

void writeDimensions(RecordStream &out, const Sheet &sheet)
{
    // An empty sheet writes all-zero dimensions.
    std::uint32_t firstRow = 0, lastRow = 0;
    unsigned firstColumn = 0, lastColumn = 0;
    if (!sheet.cells.empty()) {
        // Cell keys hold the row above bit 8 and the column in the low 8 bits. Sorting by key
        // therefore orders by row first, so the first and last keys give the first row and the
        // last row. The last row is stored plus one, so it is exclusive.
        firstRow = sheet.cells.begin()->first >> 8;
        lastRow = (sheet.cells.rbegin()->first >> 8) + 1;
        // Columns are not ordered across rows, so every cell is scanned. Cells at (2,5) and (9,1)
        // give rows 2 to 10 and columns 1 to 6, end values exclusive.
        firstColumn = 255;
        for (const auto &entry : sheet.cells) {
            const unsigned column = entry.first & 0xFF;
            firstColumn = std::min(firstColumn, column);
            lastColumn = std::max(lastColumn, column + 1);
        }
    }
    out.record(kDimensions, Bytes{}.u32(firstRow).u32(lastRow).u16(firstColumn).u16(lastColumn).u16(0));
}

void writeRow(RecordStream &out, int row, unsigned firstColumn, unsigned endColumn, const Sheet &sheet)
{
    const auto height = sheet.rowHeights.find(row);
    // The row's XF index goes in the upper 16 bits, set to the first cell XF, together with the
    // fixed bit 0x0100.
    std::uint32_t flags = 0x0100 | static_cast<std::uint32_t>(kStyleXfCount) << 16;
    std::uint16_t twips = kDefaultRowTwips;
    if (height != sheet.rowHeights.end()) {
        // Bit 0x40 marks a height that was set explicitly. Rows without an entry keep the default
        // height and leave it clear.
        flags |= 0x40;
        twips = pointsToTwips(height->second);
        if (twips == 0) {
            flags |= 0x20; // hidden: keep a height to restore
            twips = kDefaultRowTwips;
        }
    }
    out.record(kRow, Bytes{}
                         .u16(static_cast<unsigned>(row))
                         .u16(firstColumn)
                         .u16(endColumn)
                         .u16(twips)
                         .u16(0)
                         .u16(0)
                         .u32(flags));
}

void writeCell(RecordStream &out, int row, int column, unsigned xf, const CellValue &value, SharedStrings &strings)
{
    Bytes data;
    data.u16(static_cast<unsigned>(row)).u16(static_cast<unsigned>(column)).u16(xf);
    // Numbers become NUMBER records and strings become LABELSST records referencing the shared
    // string table. Any other variant writes a BLANK that carries only the format.
    if (const auto *number = std::get_if<double>(&value)) {
        out.record(kNumber, data.f64(*number));
    } else if (const auto *text = std::get_if<std::string>(&value)) {
        out.record(kLabelSst, data.u32(strings.add(*text)));
    } else {
        out.record(kBlank, data);
    }
}

void writeWindow2(RecordStream &out, bool active)
{
    // The active sheet's flags include 0x0600 on top of the common 0x00B6.
    out.record(kWindow2, Bytes{}.u16(active ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0));
}

// The sheet's one pane (3) with its active cell and one selected range, so the
// file opens where it was left.
void writeSelection(RecordStream &out, const Sheet &sheet)
{
    const CellRange &range = sheet.selection;
    // Only one range is written. Its columns are narrowed to one byte each, so this record assumes
    // columns below 256.
    out.record(kSelection, Bytes{}
                               .u8(3)
                               .u16(static_cast<unsigned>(sheet.activeRow))
                               .u16(static_cast<unsigned>(sheet.activeColumn))
                               .u16(0)
                               .u16(1)
                               .u16(static_cast<unsigned>(range.firstRow))
                               .u16(static_cast<unsigned>(range.lastRow))
                               .u8(static_cast<unsigned>(range.firstColumn))
                               .u8(static_cast<unsigned>(range.lastColumn)));
}

void writeMergedCells(RecordStream &out, const std::vector<CellRange> &merges)
{
    // Splits the list into records of at most kMergesPerRecord ranges. An empty list writes no
    // MERGEDCELLS record at all.
    for (std::size_t start = 0; start < merges.size(); start += kMergesPerRecord) {
        const std::size_t end = std::min(merges.size(), start + kMergesPerRecord);
        Bytes data;
        data.u16(static_cast<unsigned>(end - start));
        for (std::size_t i = start; i < end; ++i) {
            const CellRange &r = merges[i];
            // Rejects an inverted range or one outside the sheet before writing. Because this
            // throws, the whole save fails rather than writing a bad merge.
            if (r.firstRow < 0 || r.firstRow > r.lastRow || r.lastRow >= kMaxRows || r.firstColumn < 0 ||
                r.firstColumn > r.lastColumn || r.lastColumn >= kMaxColumns)
                fail("A merged range lies outside the sheet.");
            data.u16(static_cast<unsigned>(r.firstRow))
                .u16(static_cast<unsigned>(r.lastRow))
                .u16(static_cast<unsigned>(r.firstColumn))
                .u16(static_cast<unsigned>(r.lastColumn));
        }
        out.record(kMergedCells, data);
    }
}

// ---------------------------------------------------------------- substreams

unsigned xfOf(std::uint32_t format) { return kStyleXfCount + format; }

void writeColumns(RecordStream &out, const Sheet &sheet)
{
    // A sheet whose default format is not format 0 gets COLINFO for every column, so the format
    // applies to all of them. Otherwise only columns with a set width are written.
    const bool everyColumn = sheet.defaultFormat != 0;
    const std::uint16_t defaultUnits = columnWidthToUnits(kDefaultColumnWidth);
    struct Column {
        std::uint16_t units;
        unsigned flags;
        bool operator==(const Column &) const = default;
    };
    const auto columnAt = [&](int column) {
        const auto it = sheet.columnWidths.find(column);
        if (it == sheet.columnWidths.end())
            return Column{defaultUnits, 0};
        const std::uint16_t units = columnWidthToUnits(it->second);
        // A width that converts to 0 units gets one more flag bit (0x03 instead of 0x02).
        return Column{units, units == 0 ? 0x03u : 0x02u};
    };
    for (int column = 0; column < kMaxColumns;) {
        if (!everyColumn && !sheet.columnWidths.contains(column)) {
            ++column;
            continue;
        }
        const Column info = columnAt(column);
        int last = column;
        // Extends the run while the next column is also written and has the same units and flags.
        // Widths set at columns 2 and 3 (equal) and at 5 give runs 2-3 and 5.
        while (last + 1 < kMaxColumns && (everyColumn || sheet.columnWidths.contains(last + 1)) &&
               columnAt(last + 1) == info)
            ++last;
        writeColInfo(out, column, last, info.units, xfOf(sheet.defaultFormat), info.flags);
        column = last + 1;
    }
}

// Rows in blocks of 32: the ROW records of a block, then its cells.
void writeCells(RecordStream &out, const Sheet &sheet, std::size_t formatCount, SharedStrings &strings)
{
    // Cells iterate by row then column, so the first insert for a row stores its first column.
    // Each later cell moves the end column forward: cells (3,2) and (3,7) give 2 and 8.
    std::map<int, std::pair<unsigned, unsigned>> rows; // row -> first column, last column + 1
    for (const auto &[key, cell] : sheet.cells) {
        const int row = static_cast<int>(key >> 8);
        const unsigned column = key & 0xFF;
        // Out-of-range rows and unknown format indexes are caught here, before any ROW or cell
        // record for the sheet is written.
        if (row >= kMaxRows)
            fail("A cell lies outside the sheet.");
        if (cell.format >= formatCount)
            fail("A cell refers to a format that does not exist.");
        auto [it, inserted] = rows.try_emplace(row, column, column + 1);
        if (!inserted)
            it->second.second = column + 1;
    }
    for (const auto &[row, height] : sheet.rowHeights) {
        if (row < 0 || row >= kMaxRows)
            fail("A row height is set outside the sheet.");
        // A row with a height but no cells gets an empty column span of 0 to 0, so its ROW record
        // still carries the height.
        rows.try_emplace(row, 0u, 0u);
    }
    for (auto block = rows.begin(); block != rows.end();) {
        // Groups rows by row / 32. Rows 5, 40 and 70 form three blocks, 0, 1 and 2, each written
        // as its ROW records followed by its cells.
        const int blockIndex = block->first / 32;
        auto blockEnd = block;
        while (blockEnd != rows.end() && blockEnd->first / 32 == blockIndex)
            ++blockEnd;
        for (auto it = block; it != blockEnd; ++it)
            writeRow(out, it->first, it->second.first, it->second.second, sheet);
        // Keys order by row first, so bounding with the keys built by cellKey for rows 32·block
        // and 32·(block+1) selects exactly this block's cells.
        const auto cellsEnd = sheet.cells.lower_bound(cellKey((blockIndex + 1) * 32, 0));
        for (auto it = sheet.cells.lower_bound(cellKey(blockIndex * 32, 0)); it != cellsEnd; ++it)
            writeCell(out, static_cast<int>(it->first >> 8), static_cast<int>(it->first & 0xFF),
                      xfOf(it->second.format), it->second.value, strings);
        block = blockEnd;
    }
}

void writeSheet(RecordStream &out, const Workbook &workbook, const Sheet &sheet, bool active, SharedStrings &strings)
{
    const PageSetup &setup = sheet.pageSetup;
    // Checked first because the default format is used below through at(), and as the COLINFO XF
    // index.
    if (sheet.defaultFormat >= workbook.formats.size())
        fail("A sheet refers to a format that does not exist.");
    // The record order follows the worksheet substream layout: settings, column info, dimensions,
    // rows and cells, window and selection, merges, then EOF. Moving records around can make
    // readers reject the sheet.
    writeBof(out, kBofWorksheet);
    writeU16Record(out, kCalcMode, 1);
    writeU16Record(out, kCalcCount, 100);
    writeU16Record(out, kRefMode, 1);
    writeU16Record(out, kIteration, 0);
    out.record(kDelta, Bytes{}.f64(0.001));
    writeU16Record(out, kSaveRecalc, 1);
    writeU16Record(out, kPrintHeaders, 0);
    writeU16Record(out, kPrintGridlines, 0);
    writeU16Record(out, kGridSet, 1);
    out.record(kGuts, Bytes{}.zeros(8));
    // Unsynced when the sheet's font differs from the Normal one, so readers keep 12.75 pt.
    const bool unsynced = workbook.formats.at(sheet.defaultFormat).font.size != workbook.formats.at(0).font.size;
    writeDefaultRowHeight(out, unsynced);
    writeU16Record(out, kWsBool, 0x04C1 | (setup.zoom == 0 ? kFitToPage : 0));
    writeU16Record(out, kHCenter, 0);
    writeU16Record(out, kVCenter, 0);
    writeMargin(out, kLeftMargin, setup.leftMargin);
    writeMargin(out, kRightMargin, setup.rightMargin);
    writeMargin(out, kTopMargin, setup.topMargin);
    writeMargin(out, kBottomMargin, setup.bottomMargin);
    writeSetup(out, setup);
    writeU16Record(out, kDefColWidth, 8);
    writeColumns(out, sheet);
    writeDimensions(out, sheet);
    writeCells(out, sheet, workbook.formats.size(), strings);
    writeWindow2(out, active);
    writeSelection(out, sheet);
    writeMergedCells(out, sheet.merges);
    writeEof(out);
}

} // namespace

std::vector<std::uint8_t> buildWorkbookStream(const Workbook &workbook)
{
    // The checks and the active-sheet clamp run before anything is written. An out-of-range active
    // sheet silently becomes sheet 0.
    if (workbook.sheets.empty())
        fail("A workbook needs at least one sheet.");
    if (kStyleXfCount + workbook.formats.size() > static_cast<std::size_t>(kMaxXfCount))
        fail("The workbook has more cell formats than the file format allows.");
    const int activeSheet =
        workbook.activeSheet >= 0 && workbook.activeSheet < static_cast<int>(workbook.sheets.size()) ? workbook.activeSheet : 0;

    // Sheets first, into their own stream, so that the shared strings are known for the globals.
    SharedStrings strings;
    RecordStream sheets;
    std::vector<std::size_t> sheetStarts;
    for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
        sheetStarts.push_back(sheets.position());
        // Sheets are written first because their cells fill the shared string table, which must
        // appear in the globals. Each sheet's start within this separate stream is kept for the
        // BoundSheet offsets.
        writeSheet(sheets, workbook, workbook.sheets[i], static_cast<int>(i) == activeSheet, strings);
    }

    RecordStream out;
    writeBof(out, kBofGlobals);
    writeInterface(out);
    writeWriteAccess(out);
    writeU16Record(out, kCodePage, 1200);
    writeU16Record(out, kDsf, 0);
    writeTabId(out, workbook.sheets.size());
    writeU16Record(out, kFnGroupCount, 14);
    writeU16Record(out, kWindowProtect, 0);
    writeU16Record(out, kProtect, 0);
    writeU16Record(out, kPassword, 0);
    writeU16Record(out, kBackup, 0);
    writeU16Record(out, kHideObj, 0);
    writeWindow1(out, activeSheet);
    writeU16Record(out, kDateMode, 0);
    writeU16Record(out, kPrecision, 1);
    writeU16Record(out, kRefreshAll, 0);
    writeU16Record(out, kBookBool, 0);

    // Fonts: the Normal font fills indexes 0-3; index 4 does not exist; others follow from 5.
    std::map<Font, unsigned> fontIndex;
    // Format 0 supplies the Normal font and the style XFs. A workbook with no formats throws here
    // through at().
    const Font &normalFont = workbook.formats.at(0).font;
    fontIndex.emplace(normalFont, 0);
    for (int i = 0; i < 4; ++i)
        writeFont(out, normalFont);
    for (const CellFormat &format : workbook.formats.all()) {
        // The new index is the map size plus 4, which skips index 4. The first extra font gets 5
        // and the next gets 6. A font equal to the Normal one keeps index 0 and is not written
        // again.
        if (fontIndex.try_emplace(format.font, static_cast<unsigned>(fontIndex.size() + 4)).second)
            writeFont(out, format.font);
    }
    // Writes kStyleXfCount style XFs, all copies of format 0. This matches the kStyleXfCount
    // offset that xfOf and the ROW records assume.
    for (int i = 0; i < kStyleXfCount; ++i)
        writeXf(out, workbook.formats.at(0), 0, true);
    for (const CellFormat &format : workbook.formats.all())
        writeXf(out, format, fontIndex.at(format.font), false);
    writeNormalStyle(out);

    std::vector<std::size_t> offsetFields;
    std::set<std::string> names; // spreadsheet applications compare sheet names without case
    for (const Sheet &sheet : workbook.sheets) {
        // Case is folded with std::tolower byte by byte before the duplicate check. This check
        // runs before writeBoundSheet validates the name itself.
        std::string folded = sheet.name;
        std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!names.insert(folded).second)
            fail("Two sheets are named \"" + sheet.name + "\".");
        offsetFields.push_back(writeBoundSheet(out, sheet.name));
    }
    strings.write(out);
    writeEof(out);

    // The globals stream is complete here, so each sheet's BOF will sit at the globals size plus
    // its start in the sheet stream. A 2000-byte globals stream and a sheet starting at 1500 give
    // 3500.
    const std::size_t globalsSize = out.position();
    for (std::size_t i = 0; i < offsetFields.size(); ++i)
        out.patchU32(offsetFields[i], static_cast<std::uint32_t>(globalsSize + sheetStarts[i]));
    // The patched globals come first and the sheet substreams follow unchanged, which is the
    // layout the patched offsets were computed for.
    std::vector<std::uint8_t> stream = out.take();
    std::vector<std::uint8_t> sheetBytes = sheets.take();
    stream.insert(stream.end(), sheetBytes.begin(), sheetBytes.end());
    return stream;
}

std::vector<std::uint8_t> buildWorkbookFile(const Workbook &workbook)
{
    // The record stream is built, with all of its validation, before any container object exists.
    // A format error therefore throws without anything to release.
    const std::vector<std::uint8_t> stream = buildWorkbookStream(workbook);
    ensureGsfInitialized();
    GsfOutput *sink = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(sink);
    GsfOutput *child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    // written starts false when the child stream could not be created. After that, each write and
    // close result is combined into it, so any single failure marks the whole container as failed.
    bool written = child && gsf_output_write(child, stream.size(), stream.data());
    if (child) {
        // The child is closed and released before the container is closed.
        written = gsf_output_close(child) && written;
        g_object_unref(child);
    }
    written = gsf_output_close(GSF_OUTPUT(ole)) && written;
    g_object_unref(ole);
    std::vector<std::uint8_t> file;
    // Bytes are copied out of the memory sink only after every step succeeded. The sink is then
    // released on both paths before the error is thrown.
    if (written) {
        const auto *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        file.assign(bytes, bytes + gsf_output_size(sink));
    }
    g_object_unref(sink);
    if (!written)
        throw FileError("The workbook's container could not be built.");
    return file;
}

void saveWorkbook(const Workbook &workbook, const std::string &path)
{
    const auto failSave = [&](const std::string &reason) -> void {
        throw FileError("The workbook could not be saved to \"" + path + "\": " + reason);
    };
    std::vector<std::uint8_t> file;
    // The whole file is built in memory first, so model and format errors throw before the target
    // path is opened or truncated.
    try {
        file = buildWorkbookFile(workbook);
    } catch (const FileError &error) {
        // FileError from building is re-thrown with the path added to its message.
        failSave(error.what());
    }
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        failSave(std::string(std::strerror(errno)) + ".");
    // A short write is recorded rather than thrown at once, so the file handle is still closed.
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose can fail while flushing buffered data, so its result is checked together with the
    // write.
    if ((std::fclose(out) != 0 || !written))
        failSave(std::string(std::strerror(errno)) + ".");
}

} // namespace xls
