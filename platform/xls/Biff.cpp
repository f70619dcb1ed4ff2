/*
 * Implements the BIFF8 conversions declared in Biff.h: palette colour indices, column widths in
 * 1/256 digit units, row heights in twips, UTF-8 and UTF-16 text, and the test for time-only
 * number formats. The writer and the reader both use these, and each paired conversion undoes its
 * partner to the precision shown, so 8.43 characters are written as 2340 units and read back as
 * 8.43. Apart from ensureGsfInitialized, which runs libgsf's set-up once per process, every
 * function here depends only on its arguments.
 */
#include "platform/xls/Biff.h"

#include "platform/xls/Model.h"

#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

namespace xls::biff {

std::uint16_t toBiffColor(int colorIndex, std::uint16_t automatic)
{
    // Only 1..56 map into the palette, with 1 becoming 8 and 56 becoming 63; kAutomatic, kNone and
    // any other value give the caller's automatic code.
    if (colorIndex < 1 || colorIndex > 56)
        return automatic;
    return static_cast<std::uint16_t>(colorIndex + 7);
}

int fromBiffColor(unsigned biffColor)
{
    // Codes 0-7 read as palette 1-8 and codes 8-63 as 1-56, so 2 and 10 both give 3; everything
    // from 64 up, such as 64, 65 and 0x7FFF, is automatic.
    if (biffColor < 8)
        return static_cast<int>(biffColor) + 1;
    if (biffColor < 64)
        return static_cast<int>(biffColor) - 7;
    return kAutomatic;
}

namespace {
constexpr double kPaddedDigit = kMaxDigitWidth + 5; // px of one character below one character
}

std::uint16_t columnWidthToUnits(double characters)
{
    // Zero, negatives and NaN all fail this test and give 0; the 255-character cap keeps the
    // result at 65462 or below, inside 16 bits.
    if (!(characters > 0))
        return 0;
    characters = std::min(characters, 255.0);
    // Worked example: 8.43 characters give 8.43 * 7 + 5 = 64.01 px, and 64.01 / 7 * 256 truncates
    // to 2340 units; 0.5 characters give 6 px and 219 units.
    const double pixels = characters < 1 ? characters * kPaddedDigit : characters * kMaxDigitWidth + 5;
    return static_cast<std::uint16_t>(std::trunc(pixels / kMaxDigitWidth * 256));
}

double columnWidthFromUnits(std::uint16_t units)
{
    const double pixels = units * double(kMaxDigitWidth) / 256;
    // The 12 px threshold matches the branch in columnWidthToUnits, so each branch undoes its
    // partner: 2340 units are 63.98 px, and (63.98 - 5) / 7 rounds to 8.43.
    const double characters = pixels >= kPaddedDigit ? (pixels - 5) / kMaxDigitWidth : pixels / kPaddedDigit;
    return std::round(characters * 100) / 100;
}

std::uint16_t pointsToTwips(double points)
{
    if (!(points > 0))
        return 0;
    // Heights above 409.5 points clamp to 8190 twips; 12.75 points give 255, the default row
    // height.
    return static_cast<std::uint16_t>(std::lround(std::min(points, 409.5) * 20));
}

double twipsToPoints(unsigned twips) { return twips / 20.0; }

std::u16string utf8ToUtf16(const std::string &text)
{
    std::u16string out;
    out.reserve(text.size());
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        char32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            // The lead byte fixes how many continuation bytes follow. Bytes C0, C1, F5 and above,
            // and a stray continuation byte, give 0 and so stay U+FFFD; 0x3F >> extra then keeps
            // five, four or three payload bits of the lead byte.
            const int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
            char32_t value = c & (0x3F >> extra);
            // The whole sequence must fit before the end of the text; a short or broken one
            // consumes only its lead byte, so the bytes after it are decoded afresh.
            bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < n;
            for (int k = 1; valid && k <= extra; ++k) {
                valid = (s[i + k] & 0xC0) == 0x80;
                value = value << 6 | (s[i + k] & 0x3F);
            }
            // Overlong forms, which fall below the smallest value their length can carry, values
            // past U+10FFFF and encoded surrogates are all rejected.
            const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (valid && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
                cp = value;
                length = static_cast<std::size_t>(extra) + 1;
            }
        }
        // Code points above the BMP become a surrogate pair: U+1F600 gives 0xF600 after the
        // subtraction, then the units D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one joins into one code point; any other surrogate
        // becomes U+FFFD, which is written as three bytes.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // a lone surrogate
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool isTimeFormatText(const std::string &formatText)
{
    // A lone m counts as neither part, since it can mean months or minutes; the decision rests on
    // h or s against y or d. So h:mm AM/PM and mm:ss are times, and yyyy-mm-dd hh:mm is not.
    bool hasTime = false;
    bool hasDate = false;
    for (std::size_t i = 0; i < formatText.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(formatText[i])));
        // Quoted literals are skipped whole. An unclosed quote or bracket ends the scan, and the
        // answer rests on what came before it.
        if (c == '"') { // literal text
            const auto close = formatText.find('"', i + 1);
            if (close == std::string::npos)
                break;
            i = close;
        } else if (c == '\\') {
            // A backslash escapes the next character, so an escaped h is literal text and not an
            // hour.
            ++i;
        } else if (c == '[') { // [Red], [$-409]; elapsed [h] / [mm] / [ss] count as time
            const auto close = formatText.find(']', i + 1);
            if (close == std::string::npos)
                break;
            const char first = static_cast<char>(std::tolower(static_cast<unsigned char>(formatText[i + 1])));
            if (first == 'h' || first == 's' || first == 'm')
                hasTime = true;
            i = close;
        } else if (c == 'h' || c == 's') {
            hasTime = true;
        } else if (c == 'y' || c == 'd') {
            hasDate = true;
        }
    }
    return hasTime && !hasDate;
}

bool isBuiltinTimeFormat(unsigned formatIndex)
{
    return (formatIndex >= 18 && formatIndex <= 21) || (formatIndex >= 45 && formatIndex <= 47);
}

void ensureGsfInitialized()
{
    static std::once_flag once;
    // std::call_once runs gsf_init a single time even when several threads call in at once; later
    // calls do nothing.
    std::call_once(once, [] { gsf_init(); });
}

} // namespace xls::biff
