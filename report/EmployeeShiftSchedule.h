#pragma once
// The weekly schedule sheet builder and its formatting helpers. All sheet work
// goes through the session's application object; the selection is the state that
// links consecutive helper calls (WriteCell then SetFont formats the cell just
// written).

#include "platform/Services.h"
#include "platform/db/Database.h"
#include "report/Globals.h"
#include "report/ReportInputs.h"

#include <QString>
#include <QVariant>

namespace report {

// Column number 1..256 to letters "A".."IV"; above 256 shows "Number is higher
// than number of columns." (title "Error") and returns the empty text, as it
// does (silently) below 1.
QString ColumnNumberToLetter(platform::MessageBoxes &messages, int columnNumber);

class EmployeeShiftSchedule {
public:
    EmployeeShiftSchedule(Globals &globals, platform::db::Connection &dbConnection,
                          const ReportInputs &inputs, platform::MessageBoxes &messages);

    // LoadExcel: excelApp becomes a new "Excel.Application"; a failure is reported
    // under EmployeeShiftSchedule.LoadExcel and excelApp stays none.
    void LoadExcel();
    // ReleaseExcel: drops excelApp (the application was already told to quit).
    void ReleaseExcel();

    // Fills the active sheet with the weekly schedule; the argument is not read.
    void GenerateReport(int unused = 0);
    void PrinterSetup0();

    // The formatting helpers. Those without a trap of their own let failures
    // travel to the caller.
    void WriteCell(const QString &range, const QString &text, bool merge);
    void SetFont(const QVariant &style, const QVariant &size, const QVariant &colorIndex);
    void SetColumnWidth(const QString &columns, double width);
    void SetRowHeight(const QString &rows, double height);
    void FillInterior(const QVariant &range, const QVariant &colorIndex);
    void DrawBorder0(const QVariant &range, bool insideHorizontal, bool left, bool right, bool top,
                     bool bottom, bool insideVertical, const QVariant &colorIndex);
    void DrawSingleBorder(int borderIndex, const QVariant &colorIndex);
    void SetFontAlignment(int alignment);
    void SetAlignment(bool centreHorizontally, bool centreVertically, bool wrap);

private:
    // The step of a time walk, read from the interval options at every step.
    int intervalSeconds() const;

    Globals &m_globals;
    platform::db::Connection &m_db;
    const ReportInputs &m_inputs;
    platform::MessageBoxes &m_messages;
};

} // namespace report
