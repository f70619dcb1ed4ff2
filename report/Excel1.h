#pragma once
// The spreadsheet session procedures of a template run: the running-instance
// check and its warning, the second instance that opens a saved workbook, the
// capture of a sheet's used range as a picture file, and its printed page.

#include "platform/Services.h"
#include "platform/spreadsheet/Excel.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace preview {

// True when a running "Excel.Application" answers "Microsoft Excel"; never raises.
bool IsExcelRunning();

// When one runs, asks "Excel may be open. ..." (Yes/No, Yes default, no icon);
// true means the run is not to go on (No). Failures travel to the caller.
bool WarnIfExcelRunning(platform::MessageBoxes &messages);

// A new, separate, invisible instance with the file open. Failures travel to the caller.
std::shared_ptr<excel::Application> OpenWorkbookInNewExcel(const QString &path);

// Opens path in a new instance, runs job on the workbook, then closes the workbook
// and quits the instance whatever the job did. Failures travel to the caller.
void WithWorkbookInNewExcel(const QString &path, const std::function<void(excel::Workbook &)> &job);

// The page setup of the workbook's active sheet.
xls::PageSetup ActiveSheetPageSetup(excel::Workbook &workbook);

// Prints the workbook's active sheet (its print area, else its used range) on
// one page of device, in the device's page layout; perDay: a page per day of the
// schedule, each with the title block above the day. Failures travel to the caller.
void PrintActiveSheet(excel::Workbook &workbook, QPagedPaintDevice &device, bool perDay = false);

// Writes the PDF of the workbook's active sheet, laid out by its page setup, to
// path; the file appears complete or not at all. Failures travel to the caller.
void SaveActiveSheetPdf(excel::Workbook &workbook, const QString &path, const QString &title = QString(),
                        bool perDay = false);

// Copies the workbook's active sheet's used range as a picture to the clipboard
// and writes the clipboard's image as BMP to path (SavePictureFile); nothing when
// the used range ends in row 1. True when the file was written. Failures travel
// to the caller.
bool SaveUsedRangePicture(excel::Workbook &workbook, const QString &path);

// The run's picture file: written as BMP to a name created exclusively (one
// that is there already is taken), and read back for the preview window
// whatever its size (a big roster's week is a picture of several hundred MB).
// Saving raises platform::Error; loading gives a null image for a file that
// holds no readable picture.
void SavePictureFile(const QImage &picture, const QString &path);
QImage LoadPictureFile(const QString &path);

} // namespace preview
