// "shiftsched sheet" end to end, and the saved workbook as an independent reader
// (python3-xlrd) sees it.

#include "platform/db/Database.h"
#include "platform/spreadsheet/Excel.h"
#include "store/Roster.h"
#include "store/ShiftDatabase.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

Run runSheet(const QStringList &arguments, const QString &lang = QString())
{
    QProcess process;
    if (!lang.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), lang);
        environment.insert(QStringLiteral("LC_ALL"), lang);
        process.setProcessEnvironment(environment);
    }
    process.start(qEnvironmentVariable("SHIFTSCHED_EXE"), QStringList{QStringLiteral("sheet")} + arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Monday with two employees: Alice 7 to 11, Bob 11 to 3.
void createWorkedExample(const QString &folder)
{
    store::createDatabase(store::databasePath(folder), false);
    platform::db::Connection db;
    db.Open(store::connectionString(folder));
    store::addEmployee(db, QStringLiteral("Alice"), QStringLiteral("Cook"));
    store::addEmployee(db, QStringLiteral("Bob"), QStringLiteral("Waiter"));
    const auto roster = store::loadRoster(db);
    store::addSchedule(db, 0, roster.at(0).id, QStringLiteral("07:00:00 AM"), QStringLiteral("11:00:00 AM"));
    store::addSchedule(db, 0, roster.at(1).id, QStringLiteral("11:00:00 AM"), QStringLiteral("03:00:00 PM"));
    db.Close();
}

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
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The saved workbook as the program's own engine reads it back.
std::shared_ptr<excel::Application> openInEngine(const QString &path)
{
    excel::registerEngine();
    auto app = excel::Application::create();
    app->Workbooks().Open(path);
    return app;
}

// Characters from a file width (1/256 of the maximum digit width plus padding,
// 7 pixels per digit for the Normal font).
double widthInCharacters(double units)
{
    const double pixels = units * 7 / 256;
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
    void badArguments_data();
    void badArguments();
    void missingDatabase();
    void errorReportsFailTheRun();
};

void tst_SheetCommand::initTestCase()
{
    QVERIFY2(QFile::exists(qEnvironmentVariable("SHIFTSCHED_EXE")), "SHIFTSCHED_EXE names the built program");
}

void tst_SheetCommand::workedExampleAsAnotherReaderSeesIt()
{
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const QString pngPath = dir.filePath(QStringLiteral("week.png"));
    const Run run = runSheet({QStringLiteral("--folder"), dir.path(), QStringLiteral("--out"), xlsPath,
                              QStringLiteral("--picture"), pngPath,
                              QStringLiteral("--week"), QStringLiteral("Week 50"),
                              QStringLiteral("--department"), QStringLiteral("=1+1")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("Tarnwick")), qPrintable(run.err));
    QVERIFY(run.out.contains(xlsPath));

    const QImage picture(pngPath, "PNG");
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() > 400 && picture.height() > 300);

    const QJsonObject book = dumpWithXlrd(xlsPath);
    QCOMPARE(book.value("name").toString(), QStringLiteral("Shift Schedule"));
    const QJsonObject cells = book.value("cells").toObject();
    const auto cell = [&](const char *name) { return cells.value(QLatin1String(name)).toObject(); };

    QCOMPARE(cell("B1").value("value").toString(), QStringLiteral("Shift Schedule"));
    QCOMPARE(cell("B1").value("bold").toInt(), 1);
    QCOMPARE(cell("B1").value("size").toDouble(), 24.0);
    QCOMPARE(cell("B1").value("font").toString(), QStringLiteral("Century Gothic"));
    QCOMPARE(cell("K1").value("halign").toInt(), 3);
    QCOMPARE(cell("L1").value("value").toString(), QStringLiteral("Week 50"));
    QCOMPARE(cell("L2").value("value").toString(), QStringLiteral("=1+1")); // typed text is never a formula
    QCOMPARE(cell("L1").value("halign").toInt(), 2);
    QCOMPARE(cell("L1").value("wrap").toInt(), 1);
    QCOMPARE(cell("L1").value("lines").toArray().at(3).toInt(), 1);
    QCOMPARE(cell("L1").value("lineColours").toArray().at(3).toInt(), 48 + 7);
    QCOMPARE(cell("B4").value("value").toString(), QStringLiteral("Monday"));
    QCOMPARE(cell("B4").value("colour").toInt(), 16 + 7);

    // The axis holds time values; counts are numbers.
    QCOMPARE(cell("C5").value("type").toInt(), 3);
    QCOMPARE(cell("C5").value("value").toDouble(), 7.0 / 24);
    QCOMPARE(cell("K5").value("value").toDouble(), 15.0 / 24);
    QCOMPARE(cell("C5").value("size").toDouble(), 9.0);
    QCOMPARE(cell("L5").value("value").toString(), QStringLiteral("Sick?"));
    QCOMPARE(cell("M5").value("value").toString(), QStringLiteral("TOTAL"));
    QCOMPARE(cell("B6").value("value").toString(), QStringLiteral("Alice"));
    QCOMPARE(cell("M6").value("type").toInt(), 2);
    QCOMPARE(cell("M6").value("value").toDouble(), 1.0);
    QCOMPARE(cell("M6").value("fill").toInt(), 15 + 7);
    QCOMPARE(cell("C6").value("value").toString(), QStringLiteral("Cook"));
    QCOMPARE(cell("C6").value("fill").toInt(), 34 + 7);
    QCOMPARE(cell("G7").value("value").toString(), QStringLiteral("Waiter"));
    QCOMPARE(cell("G7").value("fill").toInt(), 35 + 7);
    QCOMPARE(cell("H6").value("fill").toInt(), 0);
    QCOMPARE(cell("L10").value("value").toString(), QStringLiteral("Sick"));
    QCOMPARE(cell("C10").value("fill").toInt(), 15 + 7);

    // Grid lines: left, top, right, bottom.
    const auto lines = [&](const char *name) { return cell(name).value("lines").toArray(); };
    QCOMPARE(lines("C5").at(0).toInt(), 1);
    QCOMPARE(lines("C5").at(3).toInt(), 1);
    QCOMPARE(lines("B6").at(2).toInt(), 1);
    QCOMPARE(lines("B5").at(3).toInt(), 1);
    QCOMPARE(lines("M7").at(2).toInt(), 1);
    QCOMPARE(cell("M7").value("lineColours").toArray().at(2).toInt(), 48 + 7);

    // Merges as (first row, last row + 1, first column, last column + 1).
    const QJsonArray merges = book.value("merges").toArray();
    for (const QJsonArray &expected : {QJsonArray{0, 2, 1, 6}, QJsonArray{0, 1, 11, 13}, QJsonArray{1, 2, 11, 13},
                                       QJsonArray{3, 5, 1, 2}, QJsonArray{7, 9, 1, 2}})
        QVERIFY2(merges.contains(expected), qPrintable(QJsonDocument(expected).toJson(QJsonDocument::Compact)));

    const QJsonObject widths = book.value("widths").toObject();
    const auto width = [&](int column) {
        return widthInCharacters(widths.value(QString::number(column)).toDouble());
    };
    QVERIFY(qAbs(width(0) - 1) < 0.01);
    QVERIFY(qAbs(width(1) - 14) < 0.01);
    for (int column = 2; column <= 10; ++column)
        QVERIFY(qAbs(width(column) - 10.5) < 0.01);
    QVERIFY(qAbs(width(11) - 7.43) < 0.01);
    QVERIFY(qAbs(width(12) - 6.14) < 0.01);
    QVERIFY(qAbs(width(13) - 0.75) < 0.01);

    const QJsonObject heights = book.value("heights").toObject();
    const auto height = [&](int row) { return heights.value(QString::number(row)).toDouble() / 20; };
    QCOMPARE(height(0), 29.25);
    QCOMPARE(height(1), 13.5);
    QCOMPARE(height(2), 12.0);
    QCOMPARE(height(3), 5.0);
    QCOMPARE(height(4), 13.0);
    QCOMPARE(height(6), 13.0);
    QCOMPARE(height(7), 12.0);
    QCOMPARE(height(8), 13.0); // Tuesday's axis
    QCOMPARE(height(31), 12.0);
    QCOMPARE(height(32), 5.0);
}

void tst_SheetCommand::pictureFormatFollowsTheExtension()
{
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString bmpPath = dir.filePath(QStringLiteral("week.bmp"));
    const Run run = runSheet({QStringLiteral("--folder"), dir.path(), QStringLiteral("--out"),
                              dir.filePath(QStringLiteral("week.xls")), QStringLiteral("--picture"), bmpPath});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile bmp(bmpPath);
    QVERIFY(bmp.open(QIODevice::ReadOnly));
    QCOMPARE(bmp.read(2), QByteArray("BM"));
}

void tst_SheetCommand::defaultsAndInterval()
{
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString xlsPath = dir.filePath(QStringLiteral("half.xls"));
    const Run run = runSheet({QStringLiteral("--folder"), dir.path(), QStringLiteral("--out"), xlsPath,
                              QStringLiteral("--interval"), QStringLiteral("half-hour")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("half.png"))));

    const auto app = openInEngine(xlsPath);
    excel::Worksheet sheet = app->ActiveSheet();
    QCOMPARE(sheet.Cells(1, 12).Text(), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    QCOMPARE(sheet.Cells(2, 12).Text(), QString());
    QCOMPARE(sheet.Cells(5, 4).Text(), QStringLiteral("7:30:00 AM"));
    QCOMPARE(sheet.Cells(5, 19).Text(), QStringLiteral("3:00:00 PM"));
    QCOMPARE(sheet.Cells(5, 20).Text(), QStringLiteral("Sick?"));
    app->Quit();
}

void tst_SheetCommand::marksInEveryLocale_data()
{
    QTest::addColumn<QString>("lang");
    QTest::newRow("24-hour clock") << "de_DE.UTF-8";
    QTest::newRow("time text the sheet does not read") << "ko_KR.UTF-8";
}

void tst_SheetCommand::marksInEveryLocale()
{
    QFETCH(QString, lang);
    QTemporaryDir dir;
    createWorkedExample(dir.path());
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const Run run = runSheet({QStringLiteral("--folder"), dir.path(), QStringLiteral("--out"), xlsPath}, lang);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const auto app = openInEngine(xlsPath);
    excel::Worksheet sheet = app->ActiveSheet();
    for (int column = 3; column <= 11; ++column) {
        QCOMPARE(sheet.Cells(6, column).Text(), column <= 7 ? QStringLiteral("Cook") : QString());
        QCOMPARE(sheet.Cells(7, column).Text(), column >= 7 ? QStringLiteral("Waiter") : QString());
    }
    QCOMPARE(sheet.Cells(5, 12).Text(), QStringLiteral("Sick?"));
    app->Quit();
}

void tst_SheetCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no output") << QStringList{};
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
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("shiftsched sheet")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.xls"))));
}

void tst_SheetCommand::missingDatabase()
{
    QTemporaryDir dir;
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const Run run = runSheet({QStringLiteral("--folder"), dir.path(), QStringLiteral("--out"), xlsPath});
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
        db.Execute({QStringLiteral("update tblEmployee set fldposition = null where fldname = 'Bob'"), {}});
    }
    const QString xlsPath = dir.filePath(QStringLiteral("week.xls"));
    const QString pngPath = dir.filePath(QStringLiteral("week.png"));
    const Run run = runSheet({QStringLiteral("--folder"), dir.path(), QStringLiteral("--out"), xlsPath,
                              QStringLiteral("--picture"), pngPath});
    QCOMPARE(run.exitCode, 4);
    // Bob's five marked cells each report, in full.
    const QString report = QStringLiteral("Invalid use of Null\n"
                                          "in Tarnwick11/7/2013.EmployeeShiftSchedule.GenerateReport at line ");
    QCOMPARE(run.err.count(report), 5);
    QVERIFY(run.err.contains(QStringLiteral("Please email screenshot of this message to ")));
    // The rest of the workbook is still written.
    QVERIFY(QFile::exists(xlsPath));
    QVERIFY(QFile::exists(pngPath));

    // A workbook that cannot be saved fails the run and draws no picture.
    const QString otherPng = dir.filePath(QStringLiteral("other.png"));
    const Run unsaved = runSheet({QStringLiteral("--folder"), dir.path(), QStringLiteral("--out"),
                                  dir.filePath(QStringLiteral("missing/week.xls")),
                                  QStringLiteral("--picture"), otherPng});
    QCOMPARE(unsaved.exitCode, 4);
    QVERIFY(unsaved.err.contains(QStringLiteral("SaveAs")));
    QVERIFY(!QFile::exists(otherPng));
}

QTEST_MAIN(tst_SheetCommand)
#include "tst_sheetcommand.moc"
