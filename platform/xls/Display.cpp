#include "platform/xls/Display.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

namespace xls {

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

// "7:00:00 AM": the time of day of a day fraction, to the nearest second.
std::string timeText(double value)
{
    if (!std::isfinite(value) || value < 0)
        return "########"; // what a spreadsheet shows for a time it cannot display
    const double dayFraction = value - std::floor(value);
    int seconds = static_cast<int>(std::lround(dayFraction * kSecondsPerDay)) % kSecondsPerDay;
    const int hour = seconds / 3600;
    seconds %= 3600;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12, seconds / 60, seconds % 60,
                  hour < 12 ? "AM" : "PM");
    return text;
}

// General: whole numbers in full, others to ten significant digits, exponent form for
// very large or small magnitudes; never the locale's separators.
std::string generalText(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return "#NUM!";
    if (value == 0)
        return "0";
    char text[32];
    const auto end = (std::trunc(value) == value && std::fabs(value) < 1e11)
                         ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0).ptr
                         : std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10).ptr;
    std::string result(text, end);
    std::replace(result.begin(), result.end(), 'e', 'E');
    return result;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads a number of at most two digits and at least minDigits; false when there is none.
bool readNumber(std::string_view &text, int &value, std::size_t minDigits)
{
    std::size_t length = 0;
    while (length < text.size() && length < 2 && text[length] >= '0' && text[length] <= '9')
        ++length;
    if (length < minDigits)
        return false;
    std::from_chars(text.data(), text.data() + length, value);
    text.remove_prefix(length);
    return true;
}

// "7:00:00 AM", "07:00:00 pm", "7:00 am", "7 AM", "19:00", "19:00:00".
std::optional<double> parseTime(std::string_view text)
{
    int hour = 0, minute = 0, second = 0;
    if (!readNumber(text, hour, 1))
        return std::nullopt;
    bool hasMinutes = false;
    if (!text.empty() && text.front() == ':') {
        text.remove_prefix(1);
        if (!readNumber(text, minute, 2))
            return std::nullopt;
        hasMinutes = true;
        if (!text.empty() && text.front() == ':') {
            text.remove_prefix(1);
            if (!readNumber(text, second, 2))
                return std::nullopt;
        }
    }
    text = trimmed(text);
    std::optional<bool> afternoon;
    if (text.size() == 2 && (text[1] == 'm' || text[1] == 'M')) {
        if (text[0] == 'a' || text[0] == 'A')
            afternoon = false;
        else if (text[0] == 'p' || text[0] == 'P')
            afternoon = true;
    }
    if (!text.empty() && !afternoon)
        return std::nullopt;
    if (!hasMinutes && !afternoon)
        return std::nullopt; // a lone number is a number
    if (minute > 59 || second > 59)
        return std::nullopt;
    if (afternoon) {
        if (hour > 12)
            return std::nullopt;
        hour = hour % 12 + (*afternoon ? 12 : 0);
    } else if (hour > 23) {
        return std::nullopt;
    }
    return (hour * 3600 + minute * 60 + second) / double(kSecondsPerDay);
}

std::optional<double> parseNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Only decimal notation: from_chars would also take "inf", "nan" and hex digits.
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string displayText(const CellValue &value, std::uint16_t numberFormat)
{
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    if (const auto *number = std::get_if<double>(&value))
        return numberFormat == kFormatTime ? timeText(*number) : generalText(*number);
    return {};
}

TypedInput parseTypedInput(const std::string &text)
{
    const std::string_view content = trimmed(text);
    if (content.empty())
        return {};
    // Formulas are never evaluated: "=..." is kept as the text that was typed.
    if (content.front() == '=')
        return {text, kFormatGeneral};
    if (const auto time = parseTime(content))
        return {*time, kFormatTime};
    if (const auto number = parseNumber(content))
        return {*number, kFormatGeneral};
    return {text, kFormatGeneral};
}

} // namespace xls
