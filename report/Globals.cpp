#include "report/Globals.h"

namespace report {

excel::Application &Globals::app() const
{
    // Using the session before LoadExcel succeeded is the runtime's error 91.
    if (!excelApp)
        throw platform::Error(QStringLiteral("Object variable or With block variable not set"));
    return *excelApp;
}

} // namespace report
