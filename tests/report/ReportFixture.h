/*
 * Holds a shift database in a temporary program folder and a schedule builder wired to shared
 * globals, that connection, scripted inputs and fake message boxes. Tests add employees and shifts
 * through the folder, then call build, which loads a session and adds a fresh report workbook
 * before GenerateReport runs. The sheet is read back two ways: shown text through the session's
 * object model, and formats, merges, widths and heights from the workbook's underlying model. The
 * object model numbers rows and columns from 1 and the model from 0, so each reader converts
 * between them. Error reports collected by the fake messages are counted per location.
 */
#pragma once
// A shift database in a temporary program folder and a builder on a real
// spreadsheet session, with the sheet read back through the object model and its model.

#include "report/EmployeeShiftSchedule.h"
#include "report/Globals.h"
#include "report/ReportInputs.h"
#include "tests/support/ProgramFolder.h"

#include <QTest>

#include <initializer_list>
#include <memory>
#include <utility>

namespace reporttest {

// Monday is 0 and the days follow in week order; addShift passes the value on unchanged.
enum Day { Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

// Each override returns a public field, so a test sets the inputs before build. The week and
// department texts end up in L1 and L2.
class TestInputs final : public report::ReportInputs {
public:
    QString week = QStringLiteral("12/7/2026");
    QString department = QStringLiteral("Kitchen");
    // Only the hourly step is on by default, so a test that picks another step must also clear
    // optionHourly.
    bool optionHourly = true, optionHalfHour = false, optionQuarterHour = false;

    QString weekText() const override { return week; }
    QString departmentText() const override { return department; }
    bool hourly() const override { return optionHourly; }
    bool halfHour() const override { return optionHalfHour; }
    bool quarterHour() const override { return optionQuarterHour; }
    // Keyed by a pair of an id and a number and returned whole by timeOffTexts; it stays empty
    // unless a test fills it.
    QHash<std::pair<qint64, int>, QString> timeOff;
    QHash<std::pair<qint64, int>, QString> timeOffTexts() const override { return timeOff; }
};

class ScheduleFixture {
public:
    ScheduleFixture()
    {
        // Runs before the builder is created; every member the builder is given is already
        // initialised, because the constructor body runs after all member initialisers.
        testsupport::useOwnSpreadsheetEngine();
        // The builder gets the fixture's own globals, connection, inputs and fake messages, so
        // everything it writes or reports can be read through this fixture.
        builder = std::make_unique<report::EmployeeShiftSchedule>(globals, db, inputs, services.messages);
    }
    ~ScheduleFixture()
    {
        // Quits only when a session was loaded; tests that never open one, or whose load failed,
        // leave excelApp empty.
        if (globals.excelApp)
            globals.excelApp->Quit();
    }

    qint64 addEmployee(const QString &name, const QString &position) { return program.addEmployee(name, position); }
    void addShift(Day day, qint64 employeeId, const QString &timeIn, const QString &timeOut)
    {
        program.addShift(day, employeeId, timeIn, timeOut);
    }
    qint64 addEmployeeWithShift(const QString &name, const QString &position, Day day, const QString &timeIn,
                                const QString &timeOut)
    {
        const qint64 id = addEmployee(name, position);
        addShift(day, id, timeIn, timeOut);
        return id;
    }

    // A new session with a new workbook, as the template run prepares it.
    void openSession()
    {
        builder->LoadExcel();
        QVERIFY(globals.excelApp);
        // The new workbook becomes the report book that model() and sheet() read.
        globals.reportBook = app().Workbooks().Add();
    }
    void build()
    {
        openSession();
        builder->GenerateReport();
    }

    excel::Application &app() { return *globals.excelApp; }
    const xls::Workbook &model() const { return globals.reportBook->model(); }
    // The active sheet is looked up with at, so an index outside the sheet list throws instead of
    // returning garbage.
    const xls::Sheet &sheet() const { return model().sheets.at(model().activeSheet); }

    // 1-based row and column, as the sheet numbers them.
    QString text(int row, int column) { return app().ActiveSheet().Cells(row, column).Text(); }
    QString text(const QString &address)
    {
        const xls::CellRange range = app().Range(address).address();
        // address() is 0-based, so "C5" gives firstRow 4 and firstColumn 2, and adding 1 to each
        // reads Cells(5, 3). Only the range's top-left cell is read.
        return text(range.firstRow + 1, range.firstColumn + 1);
    }
    const xls::CellFormat &format(const QString &address)
    {
        const xls::CellRange range = app().Range(address).address();
        const xls::Cell *cell = sheet().find(range.firstRow, range.firstColumn);
        // A cell that was never written has no entry in the model and shows the sheet's default
        // format.
        return model().formats.at(cell ? cell->format : sheet().defaultFormat);
    }
    int fill(const QString &address) { return format(address).fillColorIndex; }
    // True only when a merge region equals the range exactly; a larger region that contains it
    // does not count.
    bool merged(const QString &address)
    {
        const xls::CellRange range = app().Range(address).address();
        for (const xls::CellRange &merge : sheet().merges) {
            if (merge == range)
                return true;
        }
        return false;
    }
    double columnWidth(const QString &column)
    {
        // Appending row 1 lets the address parser turn a column letter into an index: "C" becomes
        // "C1", which is column 2.
        return sheet().columnWidth(app().Range(column + QLatin1Char('1')).address().firstColumn);
    }
    double rowHeight(int row) { return sheet().rowHeight(row - 1); }
    // Each address shows its text ("" for an empty cell).
    void expectTexts(std::initializer_list<std::pair<const char *, const char *>> expected)
    {
        // A failing QCOMPARE returns from this helper, so the pairs after the first mismatch are
        // not checked.
        for (const auto &[address, shown] : expected)
            QCOMPARE(text(QString::fromLatin1(address)), QString::fromUtf8(shown));
    }

    // Error reports shown under a location.
    int reportsAt(const QString &location) const
    {
        int count = 0;
        for (const auto &request : services.messages.errorReports()) {
            // The trailing space stops a location from also matching a longer location name that
            // begins with the same text.
            if (request.text.contains(QStringLiteral("in Tarnwick11/7/2013.") + location + QLatin1Char(' ')))
                ++count;
        }
        return count;
    }

    // Declared first because services and db below are references into it.
    testsupport::ProgramFolder program;
    testsupport::TestServices &services = program.fakes;
    platform::db::Connection &db = *program.db;
    TestInputs inputs;
    report::Globals globals;
    std::unique_ptr<report::EmployeeShiftSchedule> builder;
};

// Gives one letter only, so it suits columns 1 to 26: 3 gives 'A' + 2, which is "C".
inline QString columnLetter(int column) { return QString(QLatin1Char(char('A' + column - 1))); }

} // namespace reporttest
