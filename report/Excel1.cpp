#include "report/Excel1.h"

#include "platform/PictureFile.h"
#include "platform/picture/BmpWriter.h"
#include "platform/TargetFile.h"
#include "platform/spreadsheet/SheetPrinter.h"
#include "store/ShiftDatabase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace preview {

namespace {
constexpr int kLargestPictureMB = 2048;
} // namespace

bool IsExcelRunning()
{
    try {
        std::shared_ptr<automation::Object> running = automation::Runtime::instance().GetObject(excel::kClassName);
        const bool answers = running && running->defaultMember() == excel::kApplicationName;
        running.reset(); // the instance itself is left alone
        return answers;
    } catch (...) {
        return false;
    }
}

bool WarnIfExcelRunning(platform::MessageBoxes &messages)
{
    if (!IsExcelRunning())
        return false;
    platform::MessageRequest request;
    request.text = QStringLiteral("Excel may be open. It is recommended that you close Excel first.") + QStringLiteral("\r")
                   + QStringLiteral("Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.")
                   + QStringLiteral("\r\n\r\n") + QStringLiteral("Would you like to proceed anyway?");
    request.title = platform::kAppTitle;
    request.icon = platform::MessageIcon::None;
    request.buttons = platform::MessageButtons::YesNo;
    request.defaultAnswer = platform::MessageAnswer::Yes;
    return messages.show(request) == platform::MessageAnswer::No;
}

std::shared_ptr<excel::Application> OpenWorkbookInNewExcel(const QString &path)
{
    auto application =
        std::dynamic_pointer_cast<excel::Application>(automation::Runtime::instance().CreateObject(excel::kClassName));
    if (!application)
        throw automation::AutomationError(QStringLiteral("Object doesn't support this property or method"));
    // A failing Open drops the only reference: the instance ends with it and
    // leaves the running table, instead of lingering unseen.
    application->Workbooks().Open(path);
    return application;
}

void WithWorkbookInNewExcel(const QString &path, const std::function<void(excel::Workbook &)> &job)
{
    const std::shared_ptr<excel::Application> application = OpenWorkbookInNewExcel(path);
    excel::Workbook workbook = application->Workbooks().Item(application->Workbooks().count());
    try {
        job(workbook);
    } catch (...) {
        application->Quit(); // closes the workbook with it
        throw;
    }
    workbook.Close();
    application->Quit();
}

namespace {

const xls::Sheet &activeSheetOf(const xls::Workbook &model) { return model.sheets.at(model.activeSheet); }

// The schedule's pages, one per day: the title block (the rows above the first
// day), then the day's block, from its label (merged over two rows of column B)
// down to the next day's label. A sheet without day labels stays one page.
std::vector<excel::PageStack> dayPages(const xls::Sheet &sheet, const xls::CellRange &printed)
{
    constexpr int kLabelColumn = 1; // B
    std::vector<int> tops;
    for (const xls::CellRange &merge : sheet.merges) {
        if (merge.firstColumn != kLabelColumn || merge.lastColumn != kLabelColumn || merge.lastRow != merge.firstRow + 1)
            continue;
        const xls::Cell *label = sheet.find(merge.firstRow, kLabelColumn);
        const auto *text = label ? std::get_if<std::string>(&label->value) : nullptr;
        if (text && store::dayFromName(QString::fromStdString(*text)) >= 0 && merge.firstRow > printed.firstRow
            && merge.firstRow <= printed.lastRow)
            tops.push_back(merge.firstRow);
    }
    std::sort(tops.begin(), tops.end());
    if (tops.empty())
        return {{printed}};
    const xls::CellRange title{printed.firstRow, tops.front() - 1, printed.firstColumn, printed.lastColumn};
    std::vector<excel::PageStack> pages;
    for (std::size_t day = 0; day < tops.size(); ++day) {
        const int last = day + 1 < tops.size() ? tops[day + 1] - 1 : printed.lastRow;
        pages.push_back({title, {tops[day], last, printed.firstColumn, printed.lastColumn}});
    }
    return pages;
}

std::vector<excel::PageStack> activeSheetPages(excel::Workbook &workbook, bool perDay)
{
    const xls::Sheet &sheet = activeSheetOf(workbook.model());
    const xls::CellRange printed = excel::printedRange(sheet, workbook.ActiveSheet().UsedRange().address());
    return perDay ? dayPages(sheet, printed) : std::vector<excel::PageStack>{{printed}};
}

} // namespace

xls::PageSetup ActiveSheetPageSetup(excel::Workbook &workbook)
{
    return activeSheetOf(workbook.model()).pageSetup;
}

void PrintActiveSheet(excel::Workbook &workbook, QPagedPaintDevice &device, bool perDay)
{
    const xls::Workbook &model = workbook.model();
    excel::printPages(device, model, activeSheetOf(model), activeSheetPages(workbook, perDay));
}

void SaveActiveSheetPdf(excel::Workbook &workbook, const QString &path, const QString &title, bool perDay)
{
    platform::TargetFile target(path, platform::TargetFile::Replace);
    const xls::Workbook &model = workbook.model();
    excel::writePdfPages(target.device(), model, activeSheetOf(model), activeSheetPages(workbook, perDay), title);
    target.commit();
}

bool SaveUsedRangePicture(excel::Workbook &workbook, const QString &path)
{
    const excel::Worksheet sheet = workbook.ActiveSheet();
    const excel::Range usedRows = sheet.UsedRange().Rows();
    const std::int32_t lastRow = usedRows.Item(usedRows.count()).Row();
    if (lastRow <= 1)
        return false;
    sheet.UsedRange().CopyPicture();
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        throw platform::Error(QStringLiteral("The clipboard holds no picture of the sheet to save as '%1'").arg(path));
    SavePictureFile(picture, path);
    return true;
}

void SavePictureFile(const QImage &picture, const QString &path)
{
    // The picture goes to a shared folder: a name someone else holds (a file, a
    // link to their file) is never written through, and a failed write leaves no
    // broken file under the name.
    platform::saveThrough(path, platform::TargetFile::Exclusive, [&](QIODevice &device) {
        picture::BmpWriter writer(device, picture.size(), picture.dotsPerMeterX());
        picture::writeImage(writer, picture);
    });
}

QImage LoadPictureFile(const QString &path)
{
    QImageReader reader(path);
    // The file is the run's own picture of the sheet: only QImage's own bound
    // (2 GB) limits it, not the reader's default guard against foreign files.
    reader.setAllocationLimit(kLargestPictureMB);
    return reader.read();
}

} // namespace preview
