// "shiftsched sheet" end to end, and the saved workbook as an independent reader
// (python3-xlrd) sees it; its printed page as poppler's tools see the PDF.

#include "platform/db/Database.h"
#include "platform/spreadsheet/Excel.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"
#include "tests/support/PdfFile.h"
#include "tests/support/Rosters.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>
#include <utility>

namespace {

// Runs the built program's sheet command as a child process and checks what it writes from
// outside. The workbook is read back through a Python xlrd dump or through the program's own
// spreadsheet engine, pictures are checked by decoding them, and PDFs go through the PdfFile
// support reader. Each test builds a database in a fresh temporary folder, usually the
// two-employee worked example, then calls runSheet. runSheet starts the program named by
// SHIFTSCHED_EXE with "sheet" before the arguments and returns the exit code and both output
// streams. Failures are told apart by exit code: 2 for bad arguments, 3 for a missing database, 4
// when error reports were raised, and 1 when an output cannot be written.
QStringList folderAndOut(const QString &folder, const QString &out)
{
    // --folder names where the database lives, as missingDatabase shows, and --out names the
    // workbook to save.
    return {QStringLiteral("--folder"), folder, QStringLiteral("--out"), out};
}

// exitCode stays -1 unless the program exited normally, so a crash or a killed run can never pass
// an exit-code comparison.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Each pair in variables adds to or overrides the test's own environment, for example LANG for the
// locale rows or QT_QPA_PLATFORM to prove no display is needed.
Run runSheet(const QStringList &arguments, const QList<std::pair<QString, QString>> &variables = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("SHIFTSCHED_EXE"), QStringList{QStringLiteral("sheet")} + arguments);
    // After two minutes the program is killed, so its exit status is no longer NormalExit and the
    // result carries -1.
    if (!process.waitForFinished(120000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Monday with two employees: Alice 7 to 11, Bob 11 to 3.
void createWorkedExample(const QString &folder)
{
    // Passes false here, while pdfOfTheWeek passes true for its demo-week rows.
    store::createDatabase(store::databasePath(folder), false);
    platform::db::Connection db;
    db.Open(store::connectionString(folder));
    store::addEmployee(db, QStringLiteral("Alice"), QStringLiteral("Cook"));
    store::addEmployee(db, QStringLiteral("Bob"), QStringLiteral("Waiter"));
    const auto roster = store::loadRoster(db);
    // Day 0 is Monday, and times are 12-hour text with seconds. The test relies on loadRoster
    // listing Alice before Bob.
    store::addSchedule(db, 0, roster.at(0).id, QStringLiteral("07:00:00 AM"), QStringLiteral("11:00:00 AM"));
    store::addSchedule(db, 0, roster.at(1).id, QStringLiteral("11:00:00 AM"), QStringLiteral("03:00:00 PM"));
    db.Close();
}

// Prints the first sheet as JSON. Each cell is keyed by its A1 name and carries its type, value
// and format. fill is the pattern colour only for a solid fill (pattern 1) and 0 otherwise, and
// size is the font height, stored in twentieths of a point, divided by 20. Merged ranges, column
// widths and row heights are printed in the file's raw units.
const char *const kDumpScript = R"(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheet = book.sheet_by_index(0)
cells = {}
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        xf = book.xf_list[cell.xf_index]
        font = book.font_list[xf.font_index]
        b = xf.border
        cells[xlrd.cellname(r, c)] = {
            'type': cell.ctype, 'value': cell.value,
            'fill': xf.background.pattern_colour_index if xf.background.fill_pattern == 1 else 0,
            'bold': font.bold, 'size': font.height / 20.0, 'colour': font.colour_index, 'font': font.name,
            'halign': xf.alignment.hor_align, 'wrap': xf.alignment.text_wrapped,
            'lines': [b.left_line_style, b.top_line_style, b.right_line_style, b.bottom_line_style],
            'lineColours': [b.left_colour_index, b.top_colour_index, b.right_colour_index, b.bottom_colour_index]}
print(json.dumps({
    'name': sheet.name, 'cells': cells,
    'merges': [list(m) for m in sheet.merged_cells],
    'widths': {str(c): i.width for c, i in sheet.colinfo_map.items()},
    'heights': {str(r): i.height for r, i in sheet.rowinfo_map.items()}}))
)";

QJsonObject dumpWithXlrd(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kDumpScript), path});
    // On a timeout or a nonzero exit, Python's stderr is logged and an empty object is returned.
    // Every later lookup then gives empty values, so the comparisons fail instead of crashing.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Every employee's name and position.
QStringList rosterTexts(const QString &folder)
{
    platform::db::Connection db;
    db.Open(store::connectionString(folder));
    QStringList texts;
    // Names and positions are interleaved in roster order.
    for (const store::Employee &employee : store::loadRoster(db))
        texts << employee.name << employee.position;
    db.Close();
    return texts;
}

// The saved workbook as the program's own engine reads it back.
std::shared_ptr<excel::Application> openInEngine(const QString &path)
{
    // The engine is registered before the application is created; each caller ends with Quit.
    excel::registerEngine();
    auto app = excel::Application::create();
    app->Workbooks().Open(path);
    return app;
}

// Characters from a file width (1/256 of the maximum digit width plus padding,
// 7 pixels per digit for the Normal font).
double widthInCharacters(double units)
{
    // Worked example for 10.5 characters: the file holds about 2871 units, and 2871*7/256 is about
    // 78.51 pixels, so (78.51-5)/7 gives about 10.50.
    const double pixels = units * 7 / 256;
    // The two branches meet at 12 pixels, where (12-5)/7 and 12/12 both give 1. Below that point
    // the width scales linearly, so 9 pixels reads as 0.75 characters.
    return pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
}

} // namespace

class tst_SheetCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void workedExampleAsAnotherReaderSeesIt();
    void pictureFormatFollowsTheExtension();
    void defaultsAndInterval();
    void marksInEveryLocale_data();
    void marksInEveryLocale();
    void pdfOfTheWeek_data();
    void pdfOfTheWeek();
    void badArguments_data();
    void badArguments();
    void missingDatabase();
    void errorReportsFailTheRun();
};

void tst_SheetCommand::initTestCase()
{
    // Every other test launches this program, so a wrong path stops the run here.
    QVERIFY2(QFile::exists(qEnvironmentVariable("SHIFTSCHED_EXE")), "SHIFTSCHED_EXE names the built program");
}

void tst_SheetCommand::workedExampleAsAnotherReaderSeesIt()
{
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const QString pngPath = dir.filePath(QStringLiteral("week.png"));
    // Asks for a PNG beside the workbook and sets the week and department texts that land in L1
    // and L2.
    const Run run = runSheet(folderAndOut(dir.path(), xlsPath)
                             + QStringList{"--picture", pngPath, "--week", "Week 50", "--department", "=1+1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // A clean run prints no error report; the text checked here is carried by each report's
    // location line in errorReportsFailTheRun.
    QVERIFY2(!run.err.contains(QStringLiteral("Tarnwick")), qPrintable(run.err));
    // The saved workbook's path is printed on stdout.
    QVERIFY(run.out.contains(xlsPath));

    const QImage picture(pngPath, "PNG");
    QVERIFY(!picture.isNull());
    // Only a lower bound on the picture's size is checked.
    QVERIFY(picture.width() > 400 && picture.height() > 300);

    const QJsonObject book = dumpWithXlrd(xlsPath);
    QCOMPARE(book.value("name").toString(), QStringLiteral("Shift Schedule"));
    const QJsonObject cells = book.value("cells").toObject();
    // A missing cell gives an empty object, so text() yields an empty string and number() yields
    // 0.
    const auto cell = [&](const char *name) { return cells.value(QLatin1String(name)).toObject(); };

    const auto text = [&](const char *name) { return cell(name).value("value").toString(); };
    const auto number = [&](const char *name, const char *key) { return cell(name).value(key).toDouble(); };

    // Texts; typed text is never a formula.
    for (const auto &[name, shown] : {std::pair{"B1", "Shift Schedule"}, {"L1", "Week 50"}, {"L2", "=1+1"},
                                      {"B4", "Monday"}, {"L5", "Sick?"}, {"M5", "TOTAL"}, {"B6", "Alice"},
                                      {"C6", "Cook"}, {"G7", "Waiter"}, {"L10", "Sick"}})
        QCOMPARE(text(name), QString::fromLatin1(shown));
    QCOMPARE(cell("B1").value("font").toString(), QStringLiteral("Century Gothic"));
    // The axis holds time values (type 3); counts are numbers (type 2).
    QCOMPARE(number("C5", "value"), 7.0 / 24);
    QCOMPARE(number("K5", "value"), 15.0 / 24);
    QCOMPARE(number("M6", "value"), 1.0);
    // The reader numbers the palette's colours 7 above the program.
    const std::tuple<const char *, const char *, double> numbers[]{
        {"B1", "bold", 1},         {"B1", "size", 24},        {"K1", "halign", 3},      {"L1", "halign", 2},
        {"L1", "wrap", 1},         {"B4", "colour", 16 + 7},  {"C5", "type", 3},        {"C5", "size", 9},
        {"M6", "type", 2},         {"M6", "fill", 15 + 7},    {"C6", "fill", 34 + 7},   {"G7", "fill", 35 + 7},
        {"H6", "fill", 0},         {"C10", "fill", 15 + 7}};
    // QVERIFY2 names the failing cell and key.
    for (const auto &[name, key, expected] : numbers)
        QVERIFY2(number(name, key) == expected, qPrintable(QStringLiteral("%1 %2").arg(name, key)));

    // Grid lines by side: left, top, right, bottom.
    const auto edge = [&](const char *name, const char *key, int side) {
        // side indexes the dump's four-entry list: 0 left, 1 top, 2 right, 3 bottom. Line style 1
        // is a thin line.
        return cell(name).value(key).toArray().at(side).toInt();
    };
    for (const auto &[name, side] : {std::pair{"L1", 3}, {"C5", 0}, {"C5", 3}, {"B6", 2}, {"B5", 3}, {"M7", 2}})
        QVERIFY2(edge(name, "lines", side) == 1, name);
    QCOMPARE(edge("L1", "lineColours", 3), 48 + 7);
    QCOMPARE(edge("M7", "lineColours", 2), 48 + 7);

    // Merges as (first row, last row + 1, first column, last column + 1).
    const QJsonArray merges = book.value("merges").toArray();
    // {0,2,1,6} is B1:F2, the title over two rows. {0,1,11,13} and {1,2,11,13} are L1:M1 and L2:M2
    // for the week and department. {3,5,1,2} and {7,9,1,2} are B4:B5 and B8:B9, each day's label
    // merged down over its axis row.
    for (const QJsonArray &expected : {QJsonArray{0, 2, 1, 6}, QJsonArray{0, 1, 11, 13}, QJsonArray{1, 2, 11, 13},
                                       QJsonArray{3, 5, 1, 2}, QJsonArray{7, 9, 1, 2}})
        QVERIFY2(merges.contains(expected), qPrintable(QJsonDocument(expected).toJson(QJsonDocument::Compact)));

    const QJsonObject widths = book.value("widths").toObject();
    const auto width = [&](int column) {
        return widthInCharacters(widths.value(QString::number(column)).toDouble());
    };
    for (int column = 2; column <= 10; ++column)
        QVERIFY(qAbs(width(column) - 10.5) < 0.01);
    // Column A is one character and B, holding names, is 14. L and M hold Sick? and TOTAL at 7.43
    // and 6.14, and N is 0.75.
    for (const auto &[column, expected] : {std::pair{0, 1.0}, {1, 14.0}, {11, 7.43}, {12, 6.14}, {13, 0.75}})
        QVERIFY2(qAbs(width(column) - expected) < 0.01, qPrintable(QString::number(column)));

    const QJsonObject heights = book.value("heights").toObject();
    // Heights are stored in twentieths of a point, so dividing by 20 gives points. Row keys are
    // zero-based, so row 0 is the title row.
    const auto height = [&](int row) { return heights.value(QString::number(row)).toDouble() / 20; };
    // Row 8 is Tuesday's axis.
    for (const auto &[row, expected] : {std::pair{0, 29.25}, {1, 13.5}, {2, 12.0}, {3, 5.0}, {4, 13.0}, {6, 13.0},
                                        {7, 12.0}, {8, 13.0}, {31, 12.0}, {32, 5.0}})
        QCOMPARE(height(row), expected);
}

void tst_SheetCommand::pictureFormatFollowsTheExtension()
{
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString bmpPath = dir.filePath(QStringLiteral("week.bmp"));
    const Run run = runSheet(folderAndOut(dir.path(), dir.filePath("week.xls")) + QStringList{"--picture", bmpPath});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile bmp(bmpPath);
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    // A BMP file starts with the bytes BM, so a .bmp path must yield BMP data rather than PNG.
    QCOMPARE(bmp.read(2), QByteArray("BM"));
}

void tst_SheetCommand::defaultsAndInterval()
{
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString xlsPath = dir.filePath(QStringLiteral("half.xls"));
    // Without a picture the job needs no display platform and no fonts.
    const Run run = runSheet(folderAndOut(dir.path(), xlsPath) + QStringList{"--interval", "half-hour"},
                             {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform")}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Without --picture, no picture is written, not even under the workbook's name.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("half.png"))));

    const auto app = openInEngine(xlsPath);
    excel::Worksheet sheet = app->ActiveSheet();
    // Without --week, L1 falls back to today's date in the system locale's short format; without
    // --department, L2 stays empty.
    QCOMPARE(sheet.Cells(1, 12).Text(), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    QCOMPARE(sheet.Cells(2, 12).Text(), QString());
    // Half-hour steps put 7:30 in D5 and 3:00 PM in S5, making 17 axis columns from C to S, so
    // Sick? moves from L5 to T5.
    QCOMPARE(sheet.Cells(5, 4).Text(), QStringLiteral("7:30:00 AM"));
    QCOMPARE(sheet.Cells(5, 19).Text(), QStringLiteral("3:00:00 PM"));
    QCOMPARE(sheet.Cells(5, 20).Text(), QStringLiteral("Sick?"));
    app->Quit();
}

void tst_SheetCommand::marksInEveryLocale_data()
{
    QTest::addColumn<QString>("lang");
    // The locale is set through both LANG and LC_ALL for the child process.
    QTest::newRow("24-hour clock") << "de_DE.UTF-8";
    QTest::newRow("time text the sheet does not read") << "ko_KR.UTF-8";
}

void tst_SheetCommand::marksInEveryLocale()
{
    QFETCH(QString, lang);
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const Run run =
        runSheet(folderAndOut(dir.path(), xlsPath), {{QStringLiteral("LANG"), lang}, {QStringLiteral("LC_ALL"), lang}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const auto app = openInEngine(xlsPath);
    excel::Worksheet sheet = app->ActiveSheet();
    for (int column = 3; column <= 11; ++column) {
        // Alice's 7 to 11 marks C6 to G6 and Bob's 11 to 3 marks G7 to K7, so both end hours are
        // included and G holds both marks. Each mark's text is the employee's position.
        QCOMPARE(sheet.Cells(6, column).Text(), column <= 7 ? QStringLiteral("Cook") : QString());
        QCOMPARE(sheet.Cells(7, column).Text(), column >= 7 ? QStringLiteral("Waiter") : QString());
    }
    // The axis still ends at K in every locale, which leaves Sick? in L5.
    QCOMPARE(sheet.Cells(5, 12).Text(), QStringLiteral("Sick?"));
    app->Quit();
}

void tst_SheetCommand::pdfOfTheWeek_data()
{
    QTest::addColumn<bool>("sixty");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("withWorkbook");
    QTest::addColumn<bool>("perDay");
    // sixty selects the generated roster, withWorkbook adds --out, and perDay adds --page-per-day.
    QTest::newRow("demo week, PDF only") << false << "hourly" << false << false;
    QTest::newRow("demo week, PDF beside the workbook") << false << "half-hour" << true << false;
    QTest::newRow("60 employees, 15 minutes") << true << "15-minutes" << false << false;
    QTest::newRow("60 employees, a page per day") << true << "15-minutes" << false << true;
}

// One A4 landscape page, whatever the sheet's size, with every name, position
// and day as text on the page; the workbook only where --out asks for it. (The
// sixty-employee page holds more characters under 3 points than pdftotext keeps,
// 50,000, so its texts are not all checked.)
void tst_SheetCommand::pdfOfTheWeek()
{
    QFETCH(bool, sixty);
    QFETCH(QString, interval);
    QFETCH(bool, withWorkbook);
    QFETCH(bool, perDay);
    QTemporaryDir dir;
    // Sixty employees on shifts starting at a quarter past: a week of 15-minute
    // axes far wider and taller than a page.
    if (sixty)
        testsupport::fillRoster(dir.path(), 60, 15);
    else
        store::createDatabase(store::databasePath(dir.path()), true);
    const QString pdfPath = dir.filePath(QStringLiteral("week.pdf"));
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    QStringList arguments{"--folder", dir.path(), "--pdf", pdfPath, "--interval", interval,
                          "--week", "Week 50", "--department", "Front & Back"};
    if (withWorkbook)
        arguments << "--out" << xlsPath;
    if (perDay)
        arguments << "--page-per-day";
    const Run run = runSheet(arguments);
    QCOMPARE(run.exitCode, 0);
    // Each written file's path is printed on its own line, with the workbook first.
    QCOMPARE(run.out, (withWorkbook ? xlsPath + QLatin1Char('\n') : QString()) + pdfPath + QLatin1Char('\n'));
    QCOMPARE(QFile::exists(xlsPath), withWorkbook);
    // The count includes the database file, so no stray output is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), withWorkbook ? 3 : 2); // and the database

    const testsupport::PdfFile pdf = testsupport::readPdf(pdfPath);
    // --page-per-day gives seven pages, one per day; otherwise the whole week fits on a single
    // page.
    QCOMPARE(pdf.pages, perDay ? 7 : 1);
    if (perDay) // the title block on every page, the days large enough to read
        QCOMPARE(pdf.text.count(QStringLiteral("Week 50")), 7);
    // 842 by 595 points is A4 landscape.
    QCOMPARE(pdf.pageSize, QSizeF(842, 595));
    QVERIFY(pdf.words.size() > 100);
    QVERIFY(pdf.allWordsOnPage());
    QStringList expected{"Sick?", "TOTAL"};
    if (sixty) {
        expected << "Employee 000" << "Crew";
    } else {
        expected << rosterTexts(dir.path()) << "Shift Schedule" << "Week 50" << "Front & Back";
        for (const char *day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
            expected << QLatin1String(day);
    }
    for (const QString &text : expected)
        QVERIFY2(pdf.text.contains(text), qPrintable(text));
}

void tst_SheetCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row is wrong in exactly one way: no output at all, a PDF path without .pdf, an unknown
    // interval, a GIF picture, an unknown option, or a stray positional argument.
    QTest::newRow("no output") << QStringList{};
    QTest::newRow("PDF format") << QStringList{"--pdf", "x.ps"};
    QTest::newRow("unknown interval") << QStringList{"--out", "x.xls", "--interval", "weekly"};
    QTest::newRow("picture format") << QStringList{"--out", "x.xls", "--picture", "x.gif"};
    QTest::newRow("unknown option") << QStringList{"--out", "x.xls", "--colour"};
    QTest::newRow("stray argument") << QStringList{"--out", "x.xls", "monday"};
}

void tst_SheetCommand::badArguments()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const Run run = runSheet(QStringList{QStringLiteral("--folder"), dir.path()} + arguments);
    // Argument errors exit with 2 and print a message naming the command.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("shiftsched sheet")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.xls"))));
}

void tst_SheetCommand::missingDatabase()
{
    QTemporaryDir dir;
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const Run run = runSheet(folderAndOut(dir.path(), xlsPath));
    // A folder without dbShiftSchedule.mdb exits with 3, names the full expected path and creates
    // no workbook.
    QCOMPARE(run.exitCode, 3);
    QVERIFY(run.err.contains(dir.path() + QStringLiteral("/dbShiftSchedule.mdb not found")));
    QVERIFY(!QFile::exists(xlsPath));
}

void tst_SheetCommand::errorReportsFailTheRun()
{
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    {
        platform::db::Connection db;
        db.Open(store::connectionString(dir.path()));
        // A null position makes each of Bob's marks raise an error report.
        db.Execute({QStringLiteral("update tblEmployee set fldposition = null where fldname = 'Bob'"), {}});
    }
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const QString pngPath = dir.filePath(QStringLiteral("week.png"));
    const Run run = runSheet(folderAndOut(dir.path(), xlsPath) + QStringList{"--picture", pngPath});
    // Exit 4 means the build raised reports.
    QCOMPARE(run.exitCode, 4);
    // Bob's five marked cells each report, in full.
    const QString report = QStringLiteral("Invalid use of Null\n"
                                          "in Tarnwick11/7/2013.EmployeeShiftSchedule.GenerateReport at line ");
    // Bob's 11 to 3 shift covers the five hourly columns G to K, hence five reports.
    QCOMPARE(run.err.count(report), 5);
    QVERIFY(run.err.contains(QStringLiteral("Please email screenshot of this message to ")));
    // A build that reported errors writes nothing.
    QVERIFY(!QFile::exists(xlsPath));
    QVERIFY(!QFile::exists(pngPath));

    // A workbook that cannot be saved is refused with its path and draws no picture.
    platform::db::Connection db;
    db.Open(store::connectionString(dir.path()));
    // Bob's position is restored so that this run can fail only on the save.
    db.Execute({QStringLiteral("update tblEmployee set fldposition = 'Cook' where fldname = 'Bob'"), {}});
    const QString otherPng = dir.filePath(QStringLiteral("other.png"));
    // The missing subfolder is never created, so the workbook cannot be saved, and the run exits
    // with 1.
    const Run unsaved = runSheet(folderAndOut(dir.path(), dir.filePath("missing/week.xls"))
                                 + QStringList{"--picture", otherPng});
    QCOMPARE(unsaved.exitCode, 1);
    QVERIFY(unsaved.err.contains(QStringLiteral("\"%1\" cannot be written").arg(dir.filePath("missing/week.xls"))));
    QVERIFY(!QFile::exists(otherPng));

    // A PDF that cannot be written is refused, and nothing is left half-written.
    const QString pdfPath = dir.filePath(QStringLiteral("missing/week.pdf"));
    const Run unwritten = runSheet({"--folder", dir.path(), "--pdf", pdfPath});
    QCOMPARE(unwritten.exitCode, 1);
    QVERIFY(unwritten.err.contains(QStringLiteral("\"%1\" cannot be written").arg(pdfPath)));
    // The absent folder shows the program neither created missing nor left a partial PDF inside
    // it.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

QTEST_MAIN(tst_SheetCommand)
#include "tst_sheetcommand.moc"
