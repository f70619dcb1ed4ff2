#include "report/Globals.h"

#include "platform/ErrorTrap.h"

namespace report {

excel::Application &Globals::app() const
{
    // Using the session before LoadExcel succeeded is the runtime's error 91.
    if (!excelApp)
        throw platform::objectNotSet();
    return *excelApp;
}

} // namespace report
