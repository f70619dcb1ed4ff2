#pragma once
// What a cell displays, and how typed input becomes a cell value.

#include "platform/xls/Model.h"

#include <string>

namespace xls {

// The displayed text of a value under a number format: a time value under
// "h:mm:ss AM/PM" shows "7:00:00 AM", a number in general form ("1", "0.5",
// "1234567"), a text as it is.
std::string displayText(const CellValue &value, std::uint16_t numberFormat);

struct TypedInput {
    CellValue value;
    std::uint16_t numberFormat = kFormatGeneral; // kFormatTime when it read as a time of day
};

// A text as typed into a cell: a time of day ("7:00:00 AM", "07:00:00 PM",
// "19:00") becomes a time value, a number becomes a number, anything else stays
// text. A text beginning with "=" stays text: nothing typed is ever evaluated.
TypedInput parseTypedInput(const std::string &text);

} // namespace xls
