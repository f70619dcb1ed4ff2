#pragma once
// A1-style addresses as the object model takes them: "B6", "$B$2", "C5:C5",
// "B1:F2", whole rows "5:12" and whole columns "C:C"; columns A..IV, rows 1..65536.

#include "platform/xls/Model.h"

#include <QString>

#include <optional>

namespace excel {

// Range takes cells, whole rows and whole columns; Rows also takes a single row
// ("5") and only rows, Columns a single column ("C") and only columns.
enum class AddressUse { Range, Rows, Columns };

// The 0-based cells of the address (corners in any order), or nullopt with a
// sentence saying what is wrong in *why.
std::optional<xls::CellRange> parseAddress(const QString &address, AddressUse use, QString *why);

} // namespace excel
