#pragma once
// The template run: from "Start Creating Template" to the preview window showing
// the picture of the saved temporary workbook.

#include "platform/Services.h"
#include "platform/db/Database.h"
#include "report/Globals.h"
#include "report/ReportInputs.h"

#include <QString>

#include <memory>

namespace preview {

class Form3;

// What the run needs of the main window.
class TemplateRunHost {
public:
    virtual ~TemplateRunHost() = default;
    virtual void setMousePointer(int pointer) = 0; // 0 default, 11 hourglass
    virtual int mousePointer() const = 0;
    virtual void hideMainWindow() = 0;
    virtual void showMainWindow() = 0;
    virtual const report::ReportInputs &reportInputs() const = 0;
};

class TemplateRun {
public:
    TemplateRun(platform::Services &services, platform::db::Connection &dbConnection,
                TemplateRunHost &host);
    ~TemplateRun();

    // PushButton22_Click of the main window. Each returns whether the run went
    // through without an error report, its preview showing the new sheet.
    bool PushButton22_Click();
    bool GenerateReport0(int argument);

    // The preview window, created by the first run that refers to it (nullptr before).
    Form3 *form3() const;
    // The workbook path chosen by the last run.
    QString lastWorkbookPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace preview
