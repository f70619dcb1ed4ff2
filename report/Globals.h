#pragma once
// The spreadsheet session of a template run: the application object and its
// workbook. Both start as none; LoadExcel sets excelApp, the template run sets
// reportBook, ReleaseExcel drops excelApp.

#include "platform/spreadsheet/Excel.h"

#include <memory>
#include <optional>

namespace report {

struct Globals {
    std::shared_ptr<excel::Application> excelApp;
    std::optional<excel::Workbook> reportBook;

    // excelApp, or the runtime's "Object variable or With block variable not set"
    // when there is none, so that each use of a missing application is reported.
    excel::Application &app() const;
};

} // namespace report
