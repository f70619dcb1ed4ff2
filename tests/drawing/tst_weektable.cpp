// The week table: its rows, cells, hours and footnote, and the files made of it
// as other programs read them: the PDF's pages, page size, text and font sizes
// (poppler), the HTML (python3's html.parser), the CSV (the store's strict
// reader), and the names of each person's files.
#include "drawing/WeekTable.h"
#include "drawing/WeekTableFile.h"
#include "store/Csv.h"
#include "tests/support/PdfFile.h"
#include "tests/support/ProgramRun.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using drawing::WeekTable;

namespace {

// Times are minutes after midnight: 18 * kHour is 1080, 6:00 PM.
constexpr int kHour = 60;
// staff() gives the employee with index i the position kPositions[i % 4].
const QStringList kPositions{QStringLiteral("Cook"), QStringLiteral("Waiter"), QStringLiteral("Barista"),
                             QStringLiteral("Cleaner")};

// The store employee with id, name and position; the plan's two other parts start empty.
planning::EmployeePlan person(qint64 id, const QString &name, const QString &position)
{
    return {store::Employee{id, name, position}, {}, {}};
}

// A small café: two cooks (one written "cook "), a waiter; Ana works twice on
// Monday, Bo's Sunday night runs into Monday, Cy is on holiday on Tuesday of a
// dated week; three cooks are needed at Monday noon.
planning::Week cafe()
{
    planning::Week week;
    week.employees = {person(1, QStringLiteral("Ana"), QStringLiteral("Cook")),
                      person(2, QStringLiteral("Bo"), QStringLiteral("Waiter")),
                      person(3, QStringLiteral("Cy"), QStringLiteral("cook "))};
    // Each shift is id, employee, day (0 is Monday), start and end. Ana's 6 PM shift comes before
    // her 9 AM one, so her cell must sort them. Bo's 22:00 to 6:00 ends before it starts, a night
    // counted as 8 hours. Cy's shift is 7.5 hours.
    week.shifts = {{10, 1, 0, 18 * kHour, 22 * kHour}, {11, 1, 0, 9 * kHour, 17 * kHour},
                   {12, 2, 6, 22 * kHour, 6 * kHour}, {13, 3, 2, 7 * kHour + 30, 15 * kHour}};
    // Three cooks from 11:00 to 14:00 on Monday, when only Ana works, so the footnote reads 2
    // short.
    week.needs = {{1, 0, QStringLiteral("Cook"), 11 * kHour, 14 * kHour, 3}};
    // Cy (id 3) is off on day 1, Tuesday, and his cell shows the reason instead of Off.
    week.timeOff = {{3, 1, QStringLiteral("Holiday"), {}}};
    return week;
}

// count employees over four positions, each with a shift on five days (two on
// Mondays for every fifth), names of varied length; four cooks needed on Monday.
planning::Week staff(int count)
{
    planning::Week week;
    for (int index = 0; index < count; ++index) {
        const qint64 id = index + 1;
        // Names are "Employee", the index in two digits, then 0 to 4 x's: index 7 is "Employee 07
        // xx", and index 0 ends in a blank.
        week.employees.push_back(person(id, QStringLiteral("Employee %1 %2").arg(index, 2, 10, QLatin1Char('0')).arg(QString(index % 5, u'x')),
                                        kPositions[index % kPositions.size()]));
        for (int day = 0; day < store::kDays; ++day) {
            // Two days off each: index 1 skips Monday, (0 + 1) % 7 = 1, and Sunday, (6 + 1) % 7 =
            // 0.
            if ((day + index) % 7 < 2)
                continue;
            // Starts fall between 6:00 and 13:00, half an hour later for odd indexes, and each
            // shift lasts 7 hours. Index 1 on Tuesday starts at (6 + 2) h + 30 min, 8:30, and ends
            // at 15:30.
            const int start = (6 + (index + day) % 8) * kHour + (index % 2) * 30;
            week.shifts.push_back({id * 10 + day, id, day, start, start + 7 * kHour});
        }
        // id * 10 + 9 keeps the extra shift's id apart from the day shifts' id * 10 + day.
        if (index % 5 == 0)
            week.shifts.push_back({id * 10 + 9, id, 0, 20 * kHour, 23 * kHour + 30});
    }
    // Cooks have indexes divisible by 4, so their Monday shifts start at 6:00 or 10:00 and end by
    // 17:00, with only the 20:00 extras after that. From 17:00 to 20:00 no cook works, so every
    // size tested has the footnote that pdfPages looks for.
    week.needs.push_back({1, 0, QStringLiteral("Cook"), 6 * kHour, 23 * kHour, 4});
    return week;
}

// Builds the table with hourly intervals, a fixed title and, unless another is given, Monday
// 2026-12-07, whose dates the CSV and the person files show.
WeekTable tableOf(const planning::Week &week, const drawing::WeekTableFilter &filter = {},
                  std::optional<QDate> monday = QDate(2026, 12, 7))
{
    return drawing::weekTable(week, planning::Interval::Hourly, QStringLiteral("Week of 7 December — Café"), monday, filter);
}

// Heading rows get '#' in front, and rows are joined by '|', e.g. "#Cook|Ana|Cy|#Waiter|Bo".
QString rowsText(const WeekTable &table)
{
    QStringList names;
    for (const drawing::WeekTableRow &row : table.rows)
        names << (row.heading ? QLatin1Char('#') + row.name : row.name);
    return names.join(QLatin1Char('|'));
}

// Each cell's text as a reader sees it, line breaks kept, through python3's own HTML parser,
// and whether the page holds a script or anything fetched from elsewhere.
const char *kHtmlReader = R"(
import json, sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.foreign = [], None, []
    def handle_starttag(self, tag, attrs):
        if tag in ('script', 'link', 'img', 'iframe', 'object', 'style'):
            self.foreign.append(tag)
        for name, value in attrs:
            if name in ('src', 'href') or name.startswith('on') or (value and 'url(' in value):
                self.foreign.append(name)
        if tag == 'tr':
            self.rows.append([])
        elif tag in ('td', 'th') and self.rows:
            self.cell = ''
        elif tag == 'br' and self.cell is not None:
            self.cell += '\n'
    def handle_endtag(self, tag):
        if tag in ('td', 'th') and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
reader = Reader()
reader.feed(open(sys.argv[1], encoding='utf-8').read())
print(json.dumps({'rows': reader.rows, 'foreign': reader.foreign}))
)";

// Runs the reader above with python3 on the file and returns its JSON. "rows" holds one list of
// cell texts per tr; "foreign" holds the tags and attributes that would run or fetch something.
QJsonObject readHtml(const QString &path)
{
    return QJsonDocument::fromJson(testsupport::runTool(QStringLiteral("python3"), {"-c", kHtmlReader, path}).toUtf8()).object();
}

} // namespace

// All functions write into one temporary folder; each output has a name of its own, the table PDFs
// named after their data tag.
class TestWeekTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // The position filter ignores case and, as Cy's "cook " shows, a trailing blank. Filtering by
    // employee 3 keeps Cy under his heading and drops the footnote.
    void rows_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("shortfalls");
        QTest::newRow("grouped by position") << QString() << qint64(0) << "#Cook|Ana|Cy|#Waiter|Bo" << 1;
        QTest::newRow("one position, any case") << "WAITER" << qint64(0) << "#Waiter|Bo" << 0;
        QTest::newRow("one employee, no footnote") << QString() << qint64(3) << "#Cook|Cy" << 0;
        QTest::newRow("nobody") << "Baker" << qint64(0) << "" << 0;
    }

    void rows()
    {
        QFETCH(QString, position);
        QFETCH(qint64, employee);
        QFETCH(QString, rows);
        QFETCH(int, shortfalls);
        // An employee of 0 stands for no employee filter.
        const WeekTable table = tableOf(cafe(), {position, employee ? std::optional(employee) : std::nullopt});
        QCOMPARE(rowsText(table), rows);
        QCOMPARE(table.shortfalls.size(), shortfalls);
        // 3 cooks are needed and only Ana works Monday at noon, so 2 are short; the times are
        // written in 12-hour form.
        if (shortfalls)
            QCOMPARE(table.shortfalls.front(), QStringLiteral("Monday, Cook, 11:00 AM to 2:00 PM, 2 short"));
    }

    void cells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("day");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<double>("hours");
        // Ana's shifts were given 6 PM first, but the cell lists them by start; her 12 hours are 8
        // + 4.
        QTest::newRow("two shifts, in time order") << "Ana" << 0 << QStringList{"9:00 AM - 5:00 PM", "6:00 PM - 10:00 PM"} << 12.0;
        QTest::newRow("off") << "Ana" << 1 << QStringList{"Off"} << 12.0;
        // Bo's night shift appears only on Sunday, the day it starts, and not again on Monday
        // morning.
        QTest::newRow("night on its own day") << "Bo" << 6 << QStringList{"10:00 PM - 6:00 AM"} << 8.0;
        QTest::newRow("not again the next morning") << "Bo" << 0 << QStringList{"Off"} << 8.0;
        // Time off shows its reason instead of Off.
        QTest::newRow("time off's reason") << "Cy" << 1 << QStringList{"Holiday"} << 7.5;
        QTest::newRow("half hours") << "Cy" << 2 << QStringList{"7:30 AM - 3:00 PM"} << 7.5;
    }

    void cells()
    {
        QFETCH(QString, name);
        QFETCH(int, day);
        QFETCH(QStringList, lines);
        QFETCH(double, hours);
        const WeekTable table = tableOf(cafe());
        // Only employee rows are searched, since headings carry names too.
        const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                      [&](const drawing::WeekTableRow &r) { return !r.heading && r.name == name; });
        QVERIFY(row != table.rows.end());
        // Cells are indexed by day, 0 for Monday.
        QCOMPARE(row->cells[std::size_t(day)], lines);
        QCOMPARE(row->hours, hours);
    }

    // Read back by poppler: pages, paper, every name and time, and no text below 9 pt.
    void pdfPages_data()
    {
        QTest::addColumn<int>("employees");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pages");
        // The enums are kept as ints because the data columns are ints; the test body turns them
        // back.
        const int a4 = QPageSize::A4, letter = QPageSize::Letter, landscape = QPageLayout::Landscape,
                  portrait = QPageLayout::Portrait;
        QTest::newRow("12, A4 landscape") << 12 << a4 << landscape << 1;
        QTest::newRow("30, A4 landscape") << 30 << a4 << landscape << 1;
        QTest::newRow("30, Letter landscape") << 30 << letter << landscape << 1;
        // In portrait each cell's times take two lines, which makes the table long enough for 2
        // pages.
        QTest::newRow("30, A4 portrait: times on two lines") << 30 << a4 << portrait << 2;
        QTest::newRow("80, A4 landscape") << 80 << a4 << landscape << 3;
    }

    void pdfPages()
    {
        QFETCH(int, employees);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(int, pages);
        const WeekTable table = tableOf(staff(employees));
        // The file is named after the data tag, with blanks turned into underscores.
        const QString path = m_dir.filePath(QStringLiteral("table-%1.pdf").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        // Margins of 10 mm on every side.
        const QPageLayout layout(QPageSize(QPageSize::PageSizeId(paper)), QPageLayout::Orientation(orientation),
                                 QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        drawing::saveWeekTable(table, path, layout);

        const testsupport::PdfFile pdf = testsupport::readPdf(path);
        QCOMPARE(pdf.pages, pages);
        // The paper's full size in points, about 841.9 by 595.3 for A4 landscape, matched within 1
        // point.
        const QSizeF paperSize = layout.fullRect(QPageLayout::Point).size();
        QVERIFY2(std::abs(pdf.pageSize.width() - paperSize.width()) < 1 && std::abs(pdf.pageSize.height() - paperSize.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(pdf.pageSize.width()).arg(pdf.pageSize.height())));
        // No word may fall outside its page.
        QVERIFY(pdf.allWordsOnPage());
        const double smallest = testsupport::smallestFontSize(path);
        QVERIFY2(smallest >= 9, qPrintable(QString::number(smallest)));
        qInfo("%d employees, %s: %d page(s), smallest text %.1f pt", employees, QTest::currentDataTag(), pdf.pages, smallest);
        // Every employee's name and every shift's times, in reading order.
        const QString text = pdf.text;
        // employeeRows gives the indexes of the non-heading rows.
        for (std::size_t row : table.employeeRows()) {
            QVERIFY2(text.contains(table.rows[row].name), qPrintable(table.rows[row].name));
            for (const QStringList &cell : table.rows[row].cells) {
                for (const QString &line : cell) {
                    // Splitting on " - " checks the two times apart, so the test still passes when
                    // a cell breaks between them, as in portrait; "Off" and reasons are checked
                    // whole.
                    for (const QString &time : line.split(QStringLiteral(" - ")))
                        QVERIFY2(text.contains(time), qPrintable(time));
                }
            }
        }
        // staff() always leaves a shortfall, so the footnote's heading must be present.
        QVERIFY(text.contains(QStringLiteral("Short of the needs:")));
    }

    // The HTML as a browser's parser reads it: the table's cells and a person's, nothing foreign.
    void html_data()
    {
        QTest::addColumn<bool>("person");
        QTest::newRow("week table") << false;
        QTest::newRow("a person's week") << true;
    }

    void html()
    {
        QFETCH(bool, person);
        planning::Week week = cafe();
        // Ana's new name holds <, ", > and &. The parser turns character references back, so the
        // expected row matches only if they were written escaped and no tag was made of them.
        week.employees[0].employee.name = QStringLiteral("Ana <\"Chef\"> & Co");
        const WeekTable table = tableOf(week);
        const QString path = m_dir.filePath(person ? QStringLiteral("week.html") : QStringLiteral("table.html"));
        if (person)
            drawing::savePersonWeeks(table, path);
        else
            drawing::saveWeekTable(table, path);
        // Each person gets a file of their own; the first path is Ana's, the first employee row.
        const QString written = person ? drawing::personFilePaths(table, path).front() : path;
        const QJsonObject read = readHtml(written);
        // No script, style, link, image, frame or object tag, and no src, href, on... or url(
        // attribute.
        QCOMPARE(read.value(QStringLiteral("foreign")).toArray().size(), 0);

        QList<QStringList> expected;
        if (person) {
            // rows[0] is the Cook heading, so rows[1] is Ana.
            const drawing::WeekTableRow &ana = table.rows[1];
            for (int day = 0; day < store::kDays; ++day)
                expected << QStringList{table.dayTitle(day), ana.cells[std::size_t(day)].join(QLatin1Char('\n'))};
        } else {
            // The header row: Employee, each day's heading with its lines joined, then Hours.
            QStringList header{QStringLiteral("Employee")};
            for (int day = 0; day < store::kDays; ++day)
                header << table.dayHeading(day).join(QLatin1Char('\n'));
            expected << (header << QStringLiteral("Hours"));
            for (const drawing::WeekTableRow &row : table.rows) {
                QStringList cells{row.name};
                // A heading row has just one cell, its name.
                if (!row.heading) {
                    for (const QStringList &cell : row.cells)
                        cells << cell.join(QLatin1Char('\n'));
                    // hoursNumber gives the hours as the file writes them, e.g. 12 for Ana.
                    cells << planning::hoursNumber(row.hours);
                }
                expected << cells;
            }
        }
        QList<QStringList> rows;
        for (const QJsonValue &row : read.value(QStringLiteral("rows")).toArray())
            rows << row.toVariant().toStringList();
        QCOMPARE(rows, expected);
        // The raw page is read too, for what the parser does not return: the viewport meta tag and
        // the text outside the table.
        const QString page = QString::fromUtf8([&] { QFile f(written); f.open(QIODevice::ReadOnly); return f.readAll(); }());
        QVERIFY(page.contains(QStringLiteral("name=\"viewport\"")));
        QVERIFY(page.contains(person ? QStringLiteral("Hours this week: 12") : QStringLiteral("Monday, Cook, 11:00 AM to 2:00 PM, 2 short")));
    }

    void csv()
    {
        planning::Week week = cafe();
        // Bo's name starts with '=' and holds a comma and quotes. The expected field has an
        // apostrophe put in front, and the comma and quotes come back intact through readCsv.
        week.employees[1].employee.name = QStringLiteral("=Bo, \"the\" waiter");
        const QString path = m_dir.filePath(QStringLiteral("table.csv"));
        drawing::saveWeekTable(tableOf(week), path);
        const auto records = store::readCsv(store::readCsvFile(path), path);
        // A header and the three employees; heading rows are not written.
        QCOMPARE(records.size(), std::size_t(4));
        QCOMPARE(records[0].fields, (QStringList{"position", "employee_id", "name", "2026-12-07", "2026-12-08", "2026-12-09",
                                                 "2026-12-10", "2026-12-11", "2026-12-12", "2026-12-13", "hours"}));
        // Ana's two shifts share one field, joined by "; ", and her hours are written as 12.
        QCOMPARE(records[1].fields, (QStringList{"Cook", "1", "Ana", "9:00 AM - 5:00 PM; 6:00 PM - 10:00 PM", "Off", "Off",
                                                 "Off", "Off", "Off", "Off", "12"}));
        // Bo comes last, after the Cook group; his Sunday field holds the night shift.
        QCOMPARE(records[3].fields, (QStringList{"Waiter", "2", "'=Bo, \"the\" waiter", "Off", "Off", "Off", "Off", "Off",
                                                 "Off", "10:00 PM - 6:00 AM", "8"}));
    }

    void personFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("one each") << QStringList{"Ana", "Bo"} << "week.png" << QStringList{"week-Ana.png", "week-Bo.png"};
        QTest::newRow("unsafe characters") << QStringList{"a/b\\c:d*e?", " ..Zoë.. ", "\t"} << "w.html"
                                           << QStringList{"w-a_b_c_d_e_.html", "w-Zoë.html", "w-_.html"};
        // Names are compared ignoring case. "ana" meets "Ana" and gets -2, the second "Ana" gets
        // -3, and "Ana-2" meets the "ana-2" already taken and gets -2 added.
        QTest::newRow("clashes numbered, case ignored") << QStringList{"Ana", "ana", "Ana", "Ana-2"} << "w.html"
                                                         << QStringList{"w-Ana.html", "w-ana-2.html", "w-Ana-3.html", "w-Ana-2-2.html"};
        // A name left empty becomes "employee", numbered like any other name on a clash.
        QTest::newRow("empty and dots") << QStringList{"", "..."} << "w.png" << QStringList{"w-employee.png", "w-employee-2.png"};
        // A PDF holds every person in one file, under the name given.
        QTest::newRow("a PDF is one file") << QStringList{"Ana", "Bo"} << "week.pdf" << QStringList{"week.pdf"};
    }

    void personFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, out);
        QFETCH(QStringList, files);
        planning::Week week;
        for (qsizetype index = 0; index < names.size(); ++index)
            week.employees.push_back(person(index + 1, names[index], QStringLiteral("Cook")));
        QStringList found;
        for (const QString &path : drawing::personFilePaths(tableOf(week), m_dir.filePath(out))) {
            // Every file lands in the output's folder; a name like "a/b" makes no subfolder.
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
            found << QFileInfo(path).fileName();
        }
        QCOMPARE(found, files);
    }

    // A person's week on paper: a page each, the dated days, their times and hours, large.
    void personPdf()
    {
        const WeekTable table = tableOf(cafe());
        const QString path = m_dir.filePath(QStringLiteral("people.pdf"));
        drawing::savePersonWeeks(table, path);
        const testsupport::PdfFile pdf = testsupport::readPdf(path);
        // One page for each of the three people.
        QCOMPARE(pdf.pages, 3);
        // Portrait: the page is taller than it is wide.
        QVERIFY(pdf.pageSize.height() > pdf.pageSize.width());
        for (const char *expected : {"Ana", "Monday, 7 December 2026", "6:00 PM - 10:00 PM", "Hours this week: 12",
                                        "Tuesday, 8 December 2026 Holiday", "Sunday, 13 December 2026 10:00 PM - 6:00 AM"})
            QVERIFY2(pdf.text.contains(QLatin1String(expected)), expected);
        // Text here must be 12 pt or larger, against 9 pt for the whole table.
        QVERIFY(testsupport::smallestFontSize(path) >= 12);
    }
};

int main(int argc, char **argv)
{
    // Drawing text into the PDFs needs a QGuiApplication, which QTEST_GUILESS_MAIN would not make.
    QGuiApplication app(argc, argv);
    TestWeekTable test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_weektable.moc"
