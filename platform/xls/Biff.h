#pragma once
// BIFF8 facts shared by the writer and the reader: record ids, limits, and the
// conversions between the model's units and the file's.

#include <cstdint>
#include <string>

namespace xls::biff {

enum Record : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kCalcCount = 0x000C,
    kCalcMode = 0x000D,
    kPrecision = 0x000E,
    kRefMode = 0x000F,
    kDelta = 0x0010,
    kIteration = 0x0011,
    kProtect = 0x0012,
    kPassword = 0x0013,
    kWindowProtect = 0x0019,
    kSelection = 0x001D,
    kDateMode = 0x0022,
    kLeftMargin = 0x0026,
    kRightMargin = 0x0027,
    kTopMargin = 0x0028,
    kBottomMargin = 0x0029,
    kPrintHeaders = 0x002A,
    kPrintGridlines = 0x002B,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kBackup = 0x0040,
    kCodePage = 0x0042,
    kDefColWidth = 0x0055,
    kWriteAccess = 0x005C,
    kSaveRecalc = 0x005F,
    kGuts = 0x0080,
    kWsBool = 0x0081,
    kGridSet = 0x0082,
    kHCenter = 0x0083,
    kVCenter = 0x0084,
    kBoundSheet = 0x0085,
    kHideObj = 0x008D,
    kFnGroupCount = 0x009C,
    kSetup = 0x00A1,
    kMms = 0x00C1,
    kBookBool = 0x00DA,
    kXf = 0x00E0,
    kInterfaceHdr = 0x00E1,
    kInterfaceEnd = 0x00E2,
    kMergedCells = 0x00E5,
    kColInfo = 0x007D,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kTabId = 0x013D,
    kDsf = 0x0161,
    kRefreshAll = 0x01B7,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kRString = 0x00D6,
    kString = 0x0207,
    kRow = 0x0208,
    kDefaultRowHeightRecord = 0x0225,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kBof = 0x0809,
};

constexpr std::size_t kMaxRecordData = 8224;
constexpr int kStyleXfCount = 15;   // XF 0-14 are style XFs; cell XFs follow
constexpr int kMaxXfCount = 4050;
constexpr int kMergesPerRecord = 1027;
constexpr int kMaxCellTextLength = 32767; // UTF-16 units, as spreadsheet applications allow
constexpr std::uint16_t kBofGlobals = 0x0005;
constexpr std::uint16_t kBofWorksheet = 0x0010;
constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kFitToPage = 0x0100; // WSBOOL
constexpr std::uint16_t kDefaultRowTwips = 255;  // 12.75 pt
constexpr int kMaxDigitWidth = 7; // px, Arial 10 at 96 dpi: the Normal font's widest digit

// Palette colours: model ColorIndex 1..56 <-> BIFF index 8..63.
// kAutomatic / kNone and anything out of range become the BIFF automatic value given.
std::uint16_t toBiffColor(int colorIndex, std::uint16_t automatic);
// BIFF 0-7 are the fixed colours (same as palette 1-8); 64, 65 and 0x7FFF are automatic.
int fromBiffColor(unsigned biffColor);

// Column widths: characters of the Normal font's widest digit <-> 1/256 units of it,
// padding included. Read-back widths are rounded to hundredths, as they are shown.
std::uint16_t columnWidthToUnits(double characters);
double columnWidthFromUnits(std::uint16_t units);

// Row heights and font sizes: points <-> twips.
std::uint16_t pointsToTwips(double points);
double twipsToPoints(unsigned twips);

// Text: the model keeps UTF-8, the file UTF-16LE. Invalid UTF-8 becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string &text);
std::string utf16ToUtf8(const std::u16string &text);

// True when a number format text shows a time of day (hours, minutes or seconds, no date part).
bool isTimeFormatText(const std::string &formatText);
// True for the built-in time formats (18-21, 45-47).
bool isBuiltinTimeFormat(unsigned formatIndex);

// libgsf's one-time set-up, safe to call from any thread.
void ensureGsfInitialized();

} // namespace xls::biff
