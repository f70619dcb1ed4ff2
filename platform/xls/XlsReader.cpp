// The BIFF8 reader. Every field is bounds-checked: a short or malformed record is
// skipped, a damaged structure raises FileError, and nothing reads past the data.

#include "platform/xls/Biff.h"
#include "platform/xls/XlsFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace xls {

using namespace biff;

namespace {

// Caps the number of BOUNDSHEET entries accepted; one more marks the file as damaged, so the
// globals section cannot grow the sheet list without bound.
constexpr std::size_t kMaxSheets = 4096;

// A field lies outside its record: the record is skipped.
struct ShortRecord {};

// Raises the FileError for broken framing, a missing EOF, bad sheet offsets or an incomplete
// stream; unlike ShortRecord, it ends the whole load.
[[noreturn]] void damaged() { throw FileError("The workbook is damaged or incomplete."); }

// A view of one record's bytes with little-endian accessors, where each read is bounds-checked and
// throws ShortRecord when it would pass the end. It holds only a pointer, so the stream buffer
// must outlive every Data taken from it, including those kept for XFs and SST segments.
class Data {
public:
    Data(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t size() const { return m_size; }
    unsigned u8(std::size_t at) const
    {
        check(at, 1);
        return m_data[at];
    }
    unsigned u16(std::size_t at) const
    {
        check(at, 2);
        // Little-endian: the byte at offset at is the low half.
        return m_data[at] | m_data[at + 1] << 8;
    }
    // Built from two checked u16 reads, so a u32 that only half fits still throws.
    std::uint32_t u32(std::size_t at) const { return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16; }
    double f64(std::size_t at) const
    {
        // The low dword comes first in the file. bit_cast reinterprets the 64 bits as an IEEE
        // double, so NaN and infinities can come through; readMargin filters them out.
        return std::bit_cast<double>(static_cast<std::uint64_t>(u32(at + 4)) << 32 | u32(at));
    }
    // Characters after a flags byte: one byte each when compressed, else UTF-16LE.
    std::u16string characters(std::size_t at, std::size_t count, bool compressed) const
    {
        const std::size_t charSize = compressed ? 1 : 2;
        // The whole run is checked before any byte is read, so a short run throws without
        // producing a partial result.
        check(at, count * charSize);
        std::u16string text(count, u'\0');
        for (std::size_t i = 0; i < count; ++i)
            text[i] = compressed ? m_data[at + i] : static_cast<char16_t>(m_data[at + 2 * i] | m_data[at + 2 * i + 1] << 8);
        return text;
    }
    // ShortXLUnicodeString (u8 length) or XLUnicodeString (u16 length); rich text and
    // phonetic extras of the long form are skipped.
    std::string string(std::size_t at, bool shortForm) const
    {
        // The layout is length, flags byte, then in the long form an optional 2-byte run count
        // (flag 0x08) and a 4-byte extension size (flag 0x04), then the characters. When flag 0x01
        // is clear, each character takes one byte. The short form reads the flags byte but skips
        // nothing after it.
        const std::size_t count = shortForm ? u8(at) : u16(at);
        const std::size_t flagsAt = at + (shortForm ? 1 : 2);
        const unsigned flags = u8(flagsAt);
        std::size_t charsAt = flagsAt + 1;
        if (!shortForm && (flags & 0x08))
            charsAt += 2;
        if (!shortForm && (flags & 0x04))
            charsAt += 4;
        return utf16ToUtf8(characters(charsAt, count, !(flags & 0x01)));
    }

private:
    void check(std::size_t at, std::size_t length) const
    {
        // Written as length > size - at rather than at + length > size so that a huge offset or
        // length cannot wrap around.
        if (at > m_size || length > m_size - at)
            throw ShortRecord{};
    }
    const std::uint8_t *m_data;
    std::size_t m_size;
};

// One framed record: its id and a view of its body, without the 4-byte header.
struct Record {
    std::uint16_t id;
    Data data;
};

// Walks the framed records of the stream from a position up to a limit.
class Records {
public:
    // end is the limit of this walk, so a sheet reader given the next sheet's offset as its end
    // cannot read into that sheet.
    Records(const std::uint8_t *stream, std::size_t begin, std::size_t end) : m_stream(stream), m_pos(begin), m_end(end) {}
    std::optional<Record> next()
    {
        if (m_pos >= m_end)
            return std::nullopt;
        // A header cut short, or a body claiming more bytes than remain, is a framing error rather
        // than a short field, so it raises FileError instead of skipping: with 10 bytes left, a
        // size of 20 is damage.
        if (m_end - m_pos < 4)
            damaged();
        const std::uint16_t id = static_cast<std::uint16_t>(m_stream[m_pos] | m_stream[m_pos + 1] << 8);
        const std::size_t size = m_stream[m_pos + 2] | m_stream[m_pos + 3] << 8;
        if (m_end - m_pos - 4 < size)
            damaged();
        Record record{id, Data(m_stream + m_pos + 4, size)};
        // The position moves past the header and body before the record is returned, so a caller
        // that throws ShortRecord while parsing the body still goes on with the next record.
        m_pos += 4 + size;
        return record;
    }
    std::optional<std::uint16_t> peekId() const
    {
        // Never throws: an incomplete header reads as no record, and next() will then report it as
        // damaged.
        if (m_pos >= m_end || m_end - m_pos < 4)
            return std::nullopt;
        return static_cast<std::uint16_t>(m_stream[m_pos] | m_stream[m_pos + 1] << 8);
    }

private:
    const std::uint8_t *m_stream;
    std::size_t m_pos;
    std::size_t m_end;
};

// The shared string table, read across its CONTINUE records: characters split over
// records resume with a new flags byte; everything else runs on byte by byte.
class SharedStringReader {
public:
    // The segments are the SST body followed by each CONTINUE body, in file order.
    explicit SharedStringReader(std::vector<Data> segments) : m_segments(std::move(segments)) {}

    std::vector<std::string> read()
    {
        std::vector<std::string> strings;
        // The first four bytes hold a total count that is not used; the next four give the number
        // of unique strings to read.
        if (!skip(4))
            return strings;
        std::uint32_t unique = 0;
        if (!readUnsigned(4, unique))
            return strings;
        // Stops at the first string that cannot be read in full and returns the ones before it, so
        // a truncated table leaves later LABELSST indices out of range, and those cells read as
        // empty text.
        while (strings.size() < unique) {
            std::uint32_t count = 0, flags = 0, runs = 0, extra = 0;
            if (!readUnsigned(2, count) || !readUnsigned(1, flags))
                break;
            // Rich text adds a 2-byte run count and phonetic data a 4-byte size before the
            // characters; the payloads they describe follow the characters and are skipped below,
            // at four bytes per run.
            if ((flags & 0x08) && !readUnsigned(2, runs))
                break;
            if ((flags & 0x04) && !readUnsigned(4, extra))
                break;
            std::u16string text;
            if (!readCharacters(count, !(flags & 0x01), text))
                break;
            strings.push_back(utf16ToUtf8(text));
            if (!skip(4 * std::size_t(runs) + extra))
                break;
        }
        return strings;
    }

private:
    bool atSegmentEnd()
    {
        // Empty segments are passed over as well, so a zero-length CONTINUE does not stall the
        // byte reads.
        while (m_segment < m_segments.size() && m_pos >= m_segments[m_segment].size()) {
            ++m_segment;
            m_pos = 0;
        }
        return m_segment >= m_segments.size();
    }
    bool readUnsigned(int bytes, std::uint32_t &value)
    {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            if (atSegmentEnd())
                return false;
            // Numbers run on byte by byte across a segment boundary, with no flags byte in
            // between.
            value |= static_cast<std::uint32_t>(m_segments[m_segment].u8(m_pos++)) << (8 * i);
        }
        return true;
    }
    bool skip(std::size_t bytes)
    {
        while (bytes > 0) {
            if (atSegmentEnd())
                return false;
            const std::size_t step = std::min(bytes, m_segments[m_segment].size() - m_pos);
            m_pos += step;
            bytes -= step;
        }
        return true;
    }
    bool readCharacters(std::size_t count, bool compressed, std::u16string &text)
    {
        while (text.size() < count) {
            // Only character data restarts with a flags byte at a CONTINUE, and that byte may
            // change the width: for 10 compressed characters with 4 bytes left, 4 are read, then a
            // flags byte with bit 0x01 set makes the other 6 take 12 bytes as UTF-16.
            if (m_pos >= m_segments[m_segment].size()) { // continued: a new flags byte
                ++m_segment;
                m_pos = 0;
                // A missing or empty next segment means the string is cut short.
                if (m_segment >= m_segments.size() || m_segments[m_segment].size() == 0)
                    return false;
                compressed = !(m_segments[m_segment].u8(m_pos++) & 0x01);
            }
            const Data &segment = m_segments[m_segment];
            const std::size_t charSize = compressed ? 1 : 2;
            const std::size_t available = (segment.size() - m_pos) / charSize;
            if (available == 0)
                return false; // half a UTF-16 character: malformed
            const std::size_t take = std::min(count - text.size(), available);
            text += segment.characters(m_pos, take, compressed);
            m_pos += take * charSize;
        }
        return true;
    }

    std::vector<Data> m_segments;
    std::size_t m_segment = 0;
    std::size_t m_pos = 0;
};

// offset is the absolute stream position of the sheet's BOF. worksheet is false for charts and
// other sheet types, which are passed over but still bound the ranges of their neighbours.
struct SheetEntry {
    std::uint32_t offset;
    std::string name;
    bool worksheet;
};

struct Globals {
    std::vector<Font> fonts;
    std::map<unsigned, std::string> numberFormats;
    std::vector<std::uint32_t> xfFormats; // XF index -> model format index
    std::vector<SheetEntry> sheets;
    std::vector<std::string> strings;
    // An index among all BOUNDSHEET entries, charts included; parseWorkbookStream maps it to a
    // position among worksheets.
    unsigned activeTab = 0;
};

// The size in twips is at 0 and the colour at 4. A weight of 600 or more at 6 counts as bold, as
// does flag 0x01, so 700 is bold and 400 is not; the name is a short string at 14.
Font readFont(const Data &data)
{
    Font font;
    font.size = twipsToPoints(data.u16(0));
    const unsigned flags = data.u16(2);
    font.colorIndex = fromBiffColor(data.u16(4));
    font.bold = data.u16(6) >= 600 || (flags & 0x01);
    font.italic = flags & 0x02;
    font.name = data.string(14, true);
    return font;
}

// Built-in time indices and custom formats whose text reads as a time become kFormatTime; other
// indices below 50 are kept, and the rest fall back to General. So 164 with h:mm gives 19, 164
// with 0.00% gives 0, and 2 stays 2.
std::uint16_t modelNumberFormat(unsigned index, const std::map<unsigned, std::string> &numberFormats)
{
    if (isBuiltinTimeFormat(index))
        return kFormatTime;
    if (const auto it = numberFormats.find(index); it != numberFormats.end())
        return isTimeFormatText(it->second) ? kFormatTime : index < 50 ? static_cast<std::uint16_t>(index) : kFormatGeneral;
    return index < 50 ? static_cast<std::uint16_t>(index) : kFormatGeneral;
}

BorderLine borderLine(unsigned style, unsigned color)
{
    // An absent line often carries colour 0: that is no colour at all.
    return BorderLine{static_cast<std::uint8_t>(style), style == 0 && color == 0 ? kAutomatic : fromBiffColor(color)};
}

CellFormat readXf(const Data &data, const Globals &globals)
{
    CellFormat format;
    const unsigned fontIndex = data.u16(0);
    // XF font numbers skip 4, so number 5 is the fifth FONT record, fonts[4]; 4 itself, or a
    // number past the fonts read, leaves the default Arial 10.
    const unsigned fontRecord = fontIndex >= 4 ? fontIndex - 1 : fontIndex; // index 4 does not exist
    if (fontIndex != 4 && fontRecord < globals.fonts.size())
        format.font = globals.fonts[fontRecord];
    format.numberFormat = modelNumberFormat(data.u16(2), globals.numberFormats);
    // Byte 6 holds the horizontal alignment in bits 0-2, wrap in bit 3 and the vertical alignment
    // in bits 4-6; values the model has no member for fall back to General or Top.
    const unsigned alignment = data.u8(6);
    const unsigned horizontal = alignment & 0x07;
    format.horizontal = horizontal <= 3 ? static_cast<HAlign>(horizontal)
                        : horizontal == 6 ? HAlign::Center // centred across the selection
                                          : HAlign::General;
    format.wrap = alignment & 0x08;
    const unsigned vertical = alignment >> 4 & 0x07;
    format.vertical = vertical <= 2 ? static_cast<VAlign>(vertical) : VAlign::Top;
    // Line styles sit in four nibbles of the dword at 10, in the order left, right, top, bottom.
    // The left and right colours follow in its upper bits, while the top and bottom colours and
    // the fill pattern are in the dword at 14.
    const std::uint32_t lines = data.u32(10);
    const std::uint32_t moreLines = data.u32(14);
    format.left = borderLine(lines & 0xF, lines >> 16 & 0x7F);
    format.right = borderLine(lines >> 4 & 0xF, lines >> 23 & 0x7F);
    format.top = borderLine(lines >> 8 & 0xF, moreLines & 0x7F);
    format.bottom = borderLine(lines >> 12 & 0xF, moreLines >> 7 & 0x7F);
    const unsigned pattern = moreLines >> 26;
    const unsigned patternColor = data.u16(18) & 0x7F;
    // Any non-zero pattern becomes a solid fill in the pattern colour at 18; an automatic colour
    // means no fill.
    if (pattern != 0) {
        const int color = fromBiffColor(patternColor);
        format.fillColorIndex = color == kAutomatic ? kNone : color;
    }
    return format;
}

Globals readGlobals(Records &records, Workbook &workbook)
{
    Globals globals;
    // XFs are kept raw and decoded only after EOF, so the fonts and number formats they refer to
    // are complete whatever order the records came in.
    std::vector<Data> xfs;
    bool ended = false;
    while (!ended) {
        const auto record = records.next();
        if (!record)
            damaged(); // no EOF: the stream was cut short
        const Data &data = record->data;
        try {
            // Each record is parsed inside the try, so a short field drops only that record; a
            // FileError from FILEPASS or damaged() is not caught here and ends the load.
            switch (record->id) {
            case kEof:
                ended = true;
                break;
            case kFilePass:
                throw FileError("The workbook is protected by a password.");
            case kFont:
                globals.fonts.push_back(readFont(data));
                break;
            case kFormat:
                globals.numberFormats[data.u16(0)] = data.string(2, false);
                break;
            case kXf:
                // Reading the last field readXf needs rejects records shorter than 20 bytes here,
                // because readXf runs after the loop, outside any ShortRecord handler.
                data.u16(18); // complete records only
                xfs.push_back(data);
                break;
            case kBoundSheet:
                if (globals.sheets.size() >= kMaxSheets)
                    damaged();
                // All three fields are read before push_back, so a short BOUNDSHEET adds nothing.
                // The sheet type is the low nibble of byte 5, 0 for a worksheet, and the name is a
                // short string at 6.
                globals.sheets.push_back({data.u32(0), data.string(6, true), (data.u8(5) & 0x0F) == 0});
                break;
            case kWindow1:
                globals.activeTab = data.u16(10);
                break;
            case kSst: {
                std::vector<Data> segments{data};
                // The CONTINUE records are taken out of the walk here, so the loop never sees
                // them; because peekId found a header, next() either returns the record or raises
                // damaged().
                while (records.peekId() == kContinue)
                    segments.push_back(records.next()->data);
                globals.strings = SharedStringReader(std::move(segments)).read();
                break;
            }
            default:
                break;
            }
        } catch (const ShortRecord &) {
        }
    }
    globals.xfFormats.reserve(xfs.size());
    for (const Data &xf : xfs)
        globals.xfFormats.push_back(workbook.formats.intern(readXf(xf, globals)));
    return globals;
}

class SheetReader {
public:
    // -1 marks a column that no COLINFO covered, and finish relies on this.
    SheetReader(const Globals &globals, Sheet &sheet) : m_globals(globals), m_sheet(sheet) { m_columnXf.fill(-1); }

    void read(Records &records)
    {
        const auto bof = records.next();
        if (!bof || bof->id != kBof)
            damaged();
        // Only records at depth 1 belong to the worksheet; an embedded BOF raises the depth, and
        // its records are passed over until the matching EOF.
        int depth = 1; // embedded substreams (charts) nest their own BOF .. EOF
        while (depth > 0) {
            const auto record = records.next();
            if (!record)
                damaged(); // the sheet ends without its EOF
            if (record->id == kBof) {
                ++depth;
            } else if (record->id == kEof) {
                --depth;
            } else if (depth == 1) {
                try {
                    readRecord(*record, records);
                } catch (const ShortRecord &) {
                }
            }
        }
        // Settings that depend on more than one record, such as zoom from SETUP and WSBOOL, are
        // resolved only after the whole sheet has been read.
        finish();
    }

private:
    void readRecord(const Record &record, Records &records)
    {
        const Data &data = record.data;
        switch (record.id) {
        // Cell records share a header: the row as u16 at 0, the column at 2, the XF index at 4,
        // and the value from 6.
        case kNumber:
            setCell(data, data.f64(6));
            break;
        case kRk:
            setCell(data, rkValue(data.u32(6)));
            break;
        case kLabelSst: {
            const std::uint32_t index = data.u32(6);
            setCell(data, index < m_globals.strings.size() ? m_globals.strings[index] : std::string());
            break;
        }
        case kLabel:
        case kRString:
            setCell(data, data.string(6, false));
            break;
        case kBlank:
            setCell(data, std::monostate{});
            break;
        case kBoolErr:
            // When byte 7 is set, byte 6 is an error code; otherwise byte 6 is a boolean, kept as
            // the text TRUE or FALSE.
            setCell(data, data.u8(7) ? errorText(data.u8(6)) : std::string(data.u8(6) ? "TRUE" : "FALSE"));
            break;
        case kFormula:
            readFormula(data, records);
            break;
        case kMulRk: // row, first column, (XF, RK) per cell, last column
            // Each cell takes six bytes between the 4-byte head and the 2-byte last column, so an
            // 18-byte record holds (18 - 6) / 6 = 2 cells; the stored last column is not used.
            for (std::size_t i = 0, n = data.size() >= 6 ? (data.size() - 6) / 6 : 0; i < n; ++i)
                setCell(data.u16(0), data.u16(2) + i, data.u16(4 + 6 * i), rkValue(data.u32(6 + 6 * i)));
            break;
        case kMulBlank: // row, first column, XF per cell, last column
            // The same layout with 2 bytes per cell, so a 10-byte record holds 2 blanks.
            for (std::size_t i = 0, n = data.size() >= 6 ? (data.size() - 6) / 2 : 0; i < n; ++i)
                setCell(data.u16(0), data.u16(2) + i, data.u16(4 + 2 * i), std::monostate{});
            break;
        case kRow:
            readRow(data);
            break;
        case kColInfo:
            readColumns(data);
            break;
        case kDefaultRowHeightRecord:
            // readRow compares each ROW against the value in force when that ROW arrives.
            m_defaultRowTwips = data.u16(2);
            break;
        case kMergedCells:
            // The count at 0 is bounded by the 8-byte entries the record actually holds. Rows come
            // from u16 fields and so are always below kMaxRows; only reversed ranges and columns
            // past IV are dropped.
            for (std::size_t i = 0, n = std::min<std::size_t>(data.u16(0), (data.size() - 2) / 8); i < n; ++i) {
                const std::size_t at = 2 + 8 * i;
                CellRange range{int(data.u16(at)), int(data.u16(at + 2)), int(data.u16(at + 4)), int(data.u16(at + 6))};
                if (range.firstRow <= range.lastRow && range.firstColumn <= range.lastColumn && range.lastColumn < kMaxColumns)
                    m_sheet.merges.push_back(range);
            }
            break;
        case kLeftMargin:
            readMargin(data.f64(0), m_sheet.pageSetup.leftMargin);
            break;
        case kRightMargin:
            readMargin(data.f64(0), m_sheet.pageSetup.rightMargin);
            break;
        case kTopMargin:
            readMargin(data.f64(0), m_sheet.pageSetup.topMargin);
            break;
        case kBottomMargin:
            readMargin(data.f64(0), m_sheet.pageSetup.bottomMargin);
            break;
        case kSetup:
            readSetup(data);
            break;
        case kWsBool:
            // Only the fit-to-page bit is kept, and finish turns it into zoom 0.
            m_fitToPage = data.u16(0) & kFitToPage;
            break;
        case kSelection:
            readSelection(data);
            break;
        default:
            break;
        }
    }

    // The top-left pane's active cell and the selected range it lies in; a sheet
    // split into panes lists one SELECTION per pane.
    void readSelection(const Data &data)
    {
        if (data.u8(0) != 3)
            return;
        const int activeRow = data.u16(1), activeColumn = data.u16(3);
        const unsigned index = data.u16(5), count = data.u16(7);
        // index must name one of the count references.
        if (index >= count || activeColumn >= kMaxColumns)
            return;
        // Each reference is 6 bytes from offset 9, with rows as u16 and columns as u8, so index 1
        // starts at 15; an index past the data throws ShortRecord and the selection keeps its
        // default.
        const std::size_t at = 9 + 6 * std::size_t(index);
        const CellRange range{int(data.u16(at)), int(data.u16(at + 2)), int(data.u8(at + 4)), int(data.u8(at + 5))};
        if (range.firstRow > range.lastRow || range.firstColumn > range.lastColumn)
            return;
        m_sheet.selection = range;
        m_sheet.activeRow = activeRow;
        m_sheet.activeColumn = activeColumn;
    }

    static double rkValue(std::uint32_t rk)
    {
        // Bit 1 selects a 30-bit signed integer, taken by an arithmetic shift, and otherwise the
        // upper 30 bits of a double whose low 32 bits are zero; bit 0 then divides by 100. So
        // 0x3FF00000 gives 1.0, 0x3FF00001 gives 0.01 and 0xFFFFFFFE gives -1.
        double value = (rk & 0x02) ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                                   : std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32);
        return (rk & 0x01) ? value / 100 : value;
    }

    static std::string errorText(unsigned code)
    {
        switch (code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        // Codes not listed above all give #N/A.
        default: return "#N/A";
        }
    }

    // Formulas are not evaluated: their cached result is the cell's value.
    void readFormula(const Data &data, Records &records)
    {
        // The 8-byte result at 6 is a number unless bytes 12-13 hold 0xFFFF; in that case byte 6
        // gives the kind and byte 8 the boolean or error code.
        if (data.u16(12) != 0xFFFF) {
            setCell(data, data.f64(6));
            return;
        }
        switch (data.u8(6)) {
        case 0: { // the text follows in a STRING record
            CellValue text = std::string();
            // The STRING record is consumed here so that it is tied to this cell; a short one
            // leaves the cell as empty text rather than losing the cell.
            if (records.peekId() == kString) {
                try {
                    text = records.next()->data.string(0, false);
                } catch (const ShortRecord &) {
                }
            }
            setCell(data, text);
            break;
        }
        case 1:
            setCell(data, std::string(data.u8(8) ? "TRUE" : "FALSE"));
            break;
        case 2:
            setCell(data, errorText(data.u8(8)));
            break;
        default:
            setCell(data, std::monostate{});
            break;
        }
    }

    void setCell(const Data &data, CellValue value) { setCell(data.u16(0), data.u16(2), data.u16(4), std::move(value)); }

    void setCell(unsigned row, std::size_t column, unsigned xf, CellValue value)
    {
        // Columns past IV, which MULRK and MULBLANK counts can reach, are dropped; rows need no
        // check since a u16 is always below kMaxRows. A later record for the same cell replaces
        // the earlier one.
        if (column >= static_cast<std::size_t>(kMaxColumns))
            return;
        m_sheet.cells[cellKey(static_cast<int>(row), static_cast<int>(column))] = Cell{std::move(value), formatOf(xf)};
    }

    // An XF number outside the table falls back to format 0, the workbook's Normal.
    std::uint32_t formatOf(unsigned xf) const { return xf < m_globals.xfFormats.size() ? m_globals.xfFormats[xf] : 0; }

    void readRow(const Data &data)
    {
        const int row = static_cast<int>(data.u16(0));
        const unsigned twips = data.u16(6) & 0x7FFF;
        const std::uint32_t flags = data.u32(12);
        // Flag 0x20 hides the row and is stored as height 0. Otherwise a height is kept only under
        // flag 0x40 or when it differs from the default: 300 twips against 255 store 15 points.
        if (flags & 0x20)
            m_sheet.rowHeights[row] = 0;
        else if ((flags & 0x40) || twips != m_defaultRowTwips)
            m_sheet.rowHeights[row] = twipsToPoints(twips);
    }

    void readColumns(const Data &data)
    {
        const unsigned first = data.u16(0);
        // last is clamped to IV, so m_columnXf is never indexed past its end; when first is beyond
        // last, the loop does not run.
        const unsigned last = std::min<unsigned>(data.u16(2), kMaxColumns - 1);
        const std::uint16_t units = static_cast<std::uint16_t>(data.u16(4));
        const int xf = static_cast<int>(data.u16(6));
        const unsigned flags = data.u16(8);
        for (unsigned column = first; column <= last; ++column) {
            m_columnXf[column] = xf;
            // Hidden columns (flag 0x01) store width 0; other widths are kept only under flag 0x02
            // or when they differ from the 2340 units of the default 8.43 characters.
            if (flags & 0x01)
                m_sheet.columnWidths[static_cast<int>(column)] = 0;
            else if ((flags & 0x02) || units != columnWidthToUnits(kDefaultColumnWidth))
                m_sheet.columnWidths[static_cast<int>(column)] = columnWidthFromUnits(units);
        }
    }

    static void readMargin(double inches, double &points)
    {
        // Only finite values from 0 up to 100 inches are taken, and others leave the default; 0.75
        // inches become 54 points.
        if (std::isfinite(inches) && inches >= 0 && inches < 100)
            points = inches * 72;
    }

    void readSetup(const Data &data)
    {
        PageSetup &setup = m_sheet.pageSetup;
        const unsigned flags = data.u16(10);
        if (!(flags & 0x04)) { // paper, scale and orientation are valid
            setup.paperSize = static_cast<int>(data.u16(0));
            // The scale is kept aside rather than written to zoom, because WSBOOL, which can come
            // before or after SETUP, may override it in finish.
            m_scale = static_cast<int>(data.u16(2));
            // Flag 0x40 leaves the orientation at its default; otherwise 0x02 selects portrait
            // (1), and its absence landscape (2).
            if (!(flags & 0x40))
                setup.orientation = (flags & 0x02) ? 1 : 2;
        }
        setup.fitToPagesWide = static_cast<int>(data.u16(6));
        setup.fitToPagesTall = static_cast<int>(data.u16(8));
        // Without flag 0x20 the setting is kNone; with it, flag 0x200 gives 1 and its absence
        // gives 16.
        setup.printComments = !(flags & 0x20) ? kNone : (flags & 0x200) ? 1 : 16;
        readMargin(data.f64(16), setup.headerMargin);
        readMargin(data.f64(24), setup.footerMargin);
    }

    void finish()
    {
        // Fit to page wins over the scale: zoom 0 means the fit-to-pages counts govern.
        m_sheet.pageSetup.zoom = m_fitToPage ? 0 : m_scale;
        // A sheet default format is set only when COLINFO gave all 256 columns the same XF, as
        // formatting the whole sheet does; one uncovered column keeps its -1 and prevents it.
        if (m_columnXf[0] >= 0 && std::all_of(m_columnXf.begin(), m_columnXf.end(), [&](int xf) { return xf == m_columnXf[0]; }))
            m_sheet.defaultFormat = formatOf(static_cast<unsigned>(m_columnXf[0]));
    }

    // Both references must outlive the reader; parseWorkbookStream uses it as a temporary.
    const Globals &m_globals;
    Sheet &m_sheet;
    std::array<int, kMaxColumns> m_columnXf{};
    unsigned m_defaultRowTwips = kDefaultRowTwips;
    int m_scale = 100;
    bool m_fitToPage = false;
};

} // namespace

Workbook parseWorkbookStream(const std::uint8_t *data, std::size_t size)
{
    // A null or empty buffer is reported before any record is framed.
    if (!data || size == 0)
        throw FileError("The workbook is empty.");
    Records globalsRecords(data, 0, size);
    const auto bof = globalsRecords.next();
    try {
        // The first record must be a BIFF8 globals BOF; a BOF too short to hold these fields is
        // turned into the same message by the handler below.
        if (!bof || bof->id != kBof || bof->data.u16(0) != kBiff8 || bof->data.u16(2) != kBofGlobals)
            throw ShortRecord{};
    } catch (const ShortRecord &) {
        throw FileError("The file is not an Excel 97-2003 workbook (it may be from an older version).");
    }
    Workbook workbook;
    const Globals globals = readGlobals(globalsRecords, workbook);

    // Each sheet's records end where the next sheet's begin, so that no byte is read twice.
    std::set<std::uint32_t> offsets;
    for (const SheetEntry &entry : globals.sheets) {
        // Every offset must fall inside the stream and be unique; two sheets at one offset would
        // share records, so that counts as damage.
        if (entry.offset >= size || !offsets.insert(entry.offset).second)
            damaged();
    }
    int activeSheet = 0;
    // Non-worksheet entries are skipped, yet their offsets stay in the set and still end the
    // preceding sheet's range.
    for (std::size_t i = 0; i < globals.sheets.size(); ++i) {
        const SheetEntry &entry = globals.sheets[i];
        if (!entry.worksheet)
            continue;
        // activeTab counts all entries, while the model counts worksheets only. With Chart1,
        // Sheet1 and Sheet2 and activeTab 2, the active model sheet is 1; a chart or out-of-range
        // tab leaves the first worksheet active.
        if (i == globals.activeTab)
            activeSheet = static_cast<int>(workbook.sheets.size());
        const auto next = offsets.upper_bound(entry.offset);
        // The range runs to the next larger offset of any sheet, or to the end of the stream for
        // the last one.
        Records records(data, entry.offset, next == offsets.end() ? size : *next);
        Sheet &sheet = workbook.sheets.emplace_back();
        sheet.name = entry.name;
        // The reader is a temporary, so its reference to sheet is gone before the next
        // emplace_back can move the vector's elements.
        SheetReader(globals, sheet).read(records);
    }
    if (workbook.sheets.empty())
        throw FileError("The workbook has no worksheet.");
    workbook.activeSheet = activeSheet;
    return workbook;
}

Workbook loadWorkbookFromMemory(const std::uint8_t *data, std::size_t size)
{
    if (!data || size == 0)
        throw FileError("The file is empty.");
    ensureGsfInitialized();
    // FALSE tells libgsf not to free the buffer; it stays the caller's and must stay valid until
    // the stream has been read.
    GsfInput *input = gsf_input_memory_new(data, static_cast<gsf_off_t>(size), FALSE);
    GsfInfile *ole = gsf_infile_msole_new(input, nullptr);
    // The OLE reader keeps its own reference to the input, so this one can be dropped now.
    g_object_unref(input);
    if (!ole)
        throw FileError("The file is not an Excel 97-2003 workbook.");
    // BIFF8 files keep their records in a stream named Workbook; finding only Book means an older
    // format.
    GsfInput *stream = gsf_infile_child_by_name(ole, "Workbook");
    if (!stream) {
        GsfInput *older = gsf_infile_child_by_name(ole, "Book");
        g_object_unref(ole);
        if (older) {
            g_object_unref(older);
            throw FileError("The file is from an Excel version older than 97, which cannot be read.");
        }
        throw FileError("The file holds no workbook.");
    }
    // Read in chunks: a damaged directory may claim a size far beyond the data.
    std::vector<std::uint8_t> bytes;
    const gsf_off_t claimed = gsf_input_size(stream);
    bool complete = true;
    // The vector grows by at most 64 KiB at a time as reads succeed, so a claimed size far beyond
    // the real data fails at the first failed read instead of being allocated all at once.
    while (static_cast<gsf_off_t>(bytes.size()) < claimed) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<gsf_off_t>(claimed - static_cast<gsf_off_t>(bytes.size()), 65536));
        const std::size_t at = bytes.size();
        bytes.resize(at + chunk);
        if (!gsf_input_read(stream, chunk, bytes.data() + at)) {
            complete = false;
            break;
        }
    }
    // Both objects are released before damaged() can throw, so a failed read does not leak them.
    g_object_unref(stream);
    g_object_unref(ole);
    if (!complete)
        damaged();
    // bytes is owned here and outlives the parse, which holds Data views into it.
    return parseWorkbookStream(bytes.data(), bytes.size());
}

Workbook loadWorkbook(const std::string &path)
{
    const auto failLoad = [&](const std::string &reason) -> void {
        throw FileError("The workbook \"" + path + "\" could not be opened: " + reason);
    };
    std::error_code error;
    // The error_code overloads do not throw; a path that cannot be inspected counts as missing or
    // as not a file.
    if (!std::filesystem::exists(path, error))
        failLoad("the file does not exist.");
    if (!std::filesystem::is_regular_file(path, error))
        failLoad("it is not a file.");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        failLoad("the file could not be read.");
    // The whole file is read into memory, and loadWorkbookFromMemory then parses it in place.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        failLoad("the file could not be read.");
    try {
        return loadWorkbookFromMemory(bytes.data(), bytes.size());
    } catch (const FileError &e) {
        // The inner message is raised again with the path, its first letter lowered so it
        // continues the sentence: "The file is empty." ends up as "...could not be opened: the
        // file is empty."
        std::string reason = e.what();
        if (!reason.empty())
            reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        failLoad(reason);
    }
    return {};
}

} // namespace xls
