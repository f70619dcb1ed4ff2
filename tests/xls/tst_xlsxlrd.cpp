// An independent reader, python3-xlrd, must see in the saved files what the model
// holds; and the model must hold what xlrd sees in foreign files.

#include "XlsTestModels.h"

#include "platform/xls/XlsFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace xls;

namespace {

// A fixed interpreter path; initTestCase skips every test when no file exists there.
constexpr auto kPython = "/usr/bin/python3";

// Runs the dump script from the source tree on one file and parses its standard output as a JSON
// object. A failed start, a run over 60 seconds or a non-zero exit logs the script's error output
// and returns an empty object. The comparisons that follow then fail on the sheet count.
QJsonObject readWithXlrd(const QString &path)
{
    QProcess python;
    const QString script = QDir(qEnvironmentVariable("SHIFTSCHED_SOURCE_DIR")).filePath("tests/xls/xlrd_dump.py");
    python.start(kPython, {script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Indexes the dumped cells by the model's key so each model cell can be looked up directly; a
// repeated row and column keeps the last one inserted.
QHash<std::uint32_t, QJsonObject> cellsByKey(const QJsonArray &cells)
{
    QHash<std::uint32_t, QJsonObject> byKey;
    for (const QJsonValue &cell : cells)
        byKey.insert(cellKey(cell["row"].toInt(), cell["column"].toInt()), cell.toObject());
    return byKey;
}

// Palette indexes 1 to 56 are stored as 8 to 63, so colour 3 becomes 10. Any other index gives the
// caller's automatic value, which differs by use: 0x7FFF for fonts, 64 for borders, -1 for fills.
int biffColor(int colorIndex, int automatic) { return colorIndex >= 1 && colorIndex <= 56 ? colorIndex + 7 : automatic; }

// The notes' conversion: Trunc((characters x 7 + 5) / 7 x 256), or about 12 px per character below one.
int widthUnits(double characters)
{
    return int(std::trunc((characters < 1 ? characters * 12 : characters * 7 + 5) / 7 * 256));
}

void compareFormat(const QJsonObject &xf, const CellFormat &format)
{
    const QJsonObject font = xf["font"].toObject();
    QCOMPARE(font["name"].toString(), QString::fromStdString(format.font.name));
    // Heights are compared in rounded twentieths of a point, so 12 pt is 240.
    QCOMPARE(font["height"].toInt(), int(std::lround(format.font.size * 20)));
    QCOMPARE(font["bold"].toBool(), format.font.bold);
    QCOMPARE(font["italic"].toBool(), format.font.italic);
    QCOMPARE(font["colour"].toInt(), biffColor(format.font.colorIndex, 0x7FFF));
    // Only the time format and General are expected; any other number format is compared as
    // General.
    QCOMPARE(xf["format"].toString(), format.numberFormat == kFormatTime ? QStringLiteral("h:mm:ss AM/PM") : QStringLiteral("General"));
    QCOMPARE(xf["horizontal"].toInt(), int(format.horizontal));
    QCOMPARE(xf["vertical"].toInt(), int(format.vertical));
    QCOMPARE(xf["wrap"].toBool(), format.wrap);
    const QJsonArray borders = xf["borders"].toArray();
    // xlrd's list interleaves style and colour for left, right, top and bottom, hence index 2i for
    // the style and 2i + 1 for the colour.
    const BorderLine *lines[] = {&format.left, &format.right, &format.top, &format.bottom};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(borders[2 * i].toInt(), int(lines[i]->style));
        QCOMPARE(borders[2 * i + 1].toInt(), biffColor(lines[i]->colorIndex, 64));
    }
    const QJsonArray fill = xf["fill"].toArray();
    // The first fill entry must be 1 exactly when the format has a fill colour; the colour is
    // compared only then.
    QCOMPARE(fill[0].toInt(), format.fillColorIndex == kNone ? 0 : 1);
    if (format.fillColorIndex != kNone)
        QCOMPARE(fill[1].toInt(), biffColor(format.fillColorIndex, -1));
}

// Sheets are matched by position. Each one's name, cell count and cells are checked: value type,
// value and resolved format. Then its merges, widths and heights are checked against the model.
void compareSavedWorkbook(const Workbook &workbook, const QJsonObject &seen)
{
    const QJsonArray sheets = seen["sheets"].toArray();
    QCOMPARE(sheets.size(), qsizetype(workbook.sheets.size()));
    for (std::size_t s = 0; s < workbook.sheets.size(); ++s) {
        const Sheet &sheet = workbook.sheets[s];
        const QJsonObject xlrdSheet = sheets[qsizetype(s)].toObject();
        QCOMPARE(xlrdSheet["name"].toString(), QString::fromStdString(sheet.name));
        const QJsonArray cells = xlrdSheet["cells"].toArray();
        // Equal counts plus every model cell being found make the two sets of cells match exactly.
        QCOMPARE(cells.size(), qsizetype(sheet.cells.size()));
        const QHash<std::uint32_t, QJsonObject> seenCells = cellsByKey(cells);
        for (const auto &[key, cell] : sheet.cells) {
            // Keys hold the column in the low eight bits and the row above them, so key 0x0203 is
            // row 2, column 3.
            const int row = int(key >> 8), column = int(key & 0xFF);
            const QJsonObject seenCell = seenCells.value(key);
            QVERIFY2(!seenCell.isEmpty(), qPrintable(QStringLiteral("xlrd lacks cell %1,%2").arg(row).arg(column)));
            const CellFormat &format = workbook.formats.at(cell.format);
            if (const auto *number = std::get_if<double>(&cell.value)) {
                // xlrd reports numbers as type 2 and dates as type 3, and a number must show as a
                // date exactly when its format is the time format.
                QCOMPARE(seenCell["type"].toInt(), format.numberFormat == kFormatTime ? 3 : 2); // date / number
                QCOMPARE(seenCell["value"].toDouble(), *number);
            } else if (const auto *text = std::get_if<std::string>(&cell.value)) {
                QCOMPARE(seenCell["type"].toInt(), 1);
                QCOMPARE(seenCell["value"].toString(), QString::fromStdString(*text));
            } else {
                // Any other value, here an empty cell, must be a blank of type 6.
                QCOMPARE(seenCell["type"].toInt(), 6); // blank
            }
            compareFormat(seenCell["xf"].toObject(), format);
        }
        QJsonArray merges;
        for (const CellRange &r : sheet.merges) // xlrd's ends are exclusive
            merges.append(QJsonArray{r.firstRow, r.lastRow + 1, r.firstColumn, r.lastColumn + 1});
        QCOMPARE(xlrdSheet["merges"].toArray(), merges);
        const QJsonObject widths = xlrdSheet["widths"].toObject();
        // Only widths the model sets are checked; columns without an entry are not.
        for (const auto &[column, width] : sheet.columnWidths)
            QCOMPARE(widths[QString::number(column)].toInt(), widthUnits(width));
        const QJsonObject heights = xlrdSheet["heights"].toObject();
        for (const auto &[row, height] : sheet.rowHeights) {
            // Zero heights are left out of the comparison.
            if (height > 0)
                QCOMPARE(heights[QString::number(row)].toInt(), int(std::lround(height * 20)));
        }
    }
}

} // namespace

class TestXlsXlrd : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Runs once before the tests; a skip here skips every test in the object.
    void initTestCase()
    {
        if (!QFile::exists(kPython))
            QSKIP("python3-xlrd is not installed");
    }

    void xlrdSeesTheRichWorkbook()
    {
        const Workbook workbook = xlstest::richWorkbook();
        const QString path = m_dir.filePath("rich.xls");
        saveWorkbook(workbook, path.toStdString());
        compareSavedWorkbook(workbook, readWithXlrd(path));
    }

    void xlrdSeesALargeSheet()
    {
        Workbook workbook;
        CellFormat grid;
        grid.left = grid.right = grid.top = grid.bottom = {1, 16};
        const std::uint32_t gridFormat = workbook.formats.intern(grid);
        CellFormat time = grid;
        time.numberFormat = kFormatTime;
        // Differing from the grid format in number format and fill, this interns as a second
        // index.
        time.fillColorIndex = 6;
        const std::uint32_t timeFormat = workbook.formats.intern(time);
        Sheet sheet;
        sheet.name = "Week 50";
        // The 21000 cells alternate between text in odd columns and times of day in even ones. The
        // times step by 1/96 of a day, a quarter of an hour, and repeat every 96 rows.
        for (int row = 0; row < 300; ++row) {
            for (int column = 0; column < 70; ++column) {
                if (column % 2)
                    sheet.cells[cellKey(row, column)] = {"Ann O'Neil " + std::to_string(row * 70 + column), gridFormat};
                else
                    sheet.cells[cellKey(row, column)] = {(row % 96) / 96.0, timeFormat};
            }
        }
        for (int column = 0; column < 70; ++column)
            sheet.columnWidths[column] = 1 + column * 0.25;
        workbook.sheets.push_back(sheet);
        const QString path = m_dir.filePath("large.xls");
        saveWorkbook(workbook, path.toStdString());
        compareSavedWorkbook(workbook, readWithXlrd(path));
    }

    void readsForeignFilesAsXlrdDoes_data()
    {
        QTest::addColumn<QString>("file");
        const QDir fixtures(qEnvironmentVariable("SHIFTSCHED_FIXTURES"));
        QTest::newRow("libreoffice") << fixtures.filePath("foreign-libreoffice.xls");
        QTest::newRow("gnumeric") << fixtures.filePath("foreign-gnumeric.xls");
    }
    void readsForeignFilesAsXlrdDoes()
    {
        QFETCH(QString, file);
        const Workbook workbook = loadWorkbook(file.toStdString());
        // Here xlrd is the reference: the model loaded from the same file must match what it
        // reports.
        const QJsonObject seen = readWithXlrd(file);
        const QJsonArray sheets = seen["sheets"].toArray();
        QCOMPARE(sheets.size(), qsizetype(workbook.sheets.size()));
        // Only the first sheet's cells are compared, once the sheet counts agree.
        const Sheet &sheet = workbook.sheets[0];
        const QJsonArray cells = sheets[0]["cells"].toArray();
        QCOMPARE(qsizetype(sheet.cells.size()), cells.size());
        for (const QJsonValue &seenCell : cells) {
            const Cell *cell = sheet.find(seenCell["row"].toInt(), seenCell["column"].toInt());
            QVERIFY(cell);
            switch (seenCell["type"].toInt()) {
            case 1:
                QCOMPARE(xlstest::describe(cell->value), "text:" + seenCell["value"].toString());
                break;
            case 2:
            // Both sides go through describe so they are formatted the same way, and the time
            // format must be set exactly on xlrd's date cells.
            case 3:
                QCOMPARE(xlstest::describe(cell->value), xlstest::describe(seenCell["value"].toDouble()));
                QCOMPARE(workbook.formats.at(cell->format).numberFormat == kFormatTime, seenCell["type"].toInt() == 3);
                break;
            default:
                QCOMPARE(xlstest::describe(cell->value), QStringLiteral("empty"));
            }
            const QJsonObject xf = seenCell["xf"].toObject();
            const CellFormat &format = workbook.formats.at(cell->format);
            QCOMPARE(QString::fromStdString(format.font.name), xf["font"]["name"].toString());
            QCOMPARE(format.font.bold, xf["font"]["bold"].toBool());
            QCOMPARE(int(std::lround(format.font.size * 20)), xf["font"]["height"].toInt());
            QCOMPARE(format.wrap, xf["wrap"].toBool());
            // Only whether a fill is present is compared, not its colour.
            QCOMPARE(format.fillColorIndex != kNone, xf["fill"][0].toInt() != 0);
        }
        QJsonArray merges;
        // Model ranges are inclusive, so one is added to each end to match xlrd's exclusive ends.
        for (const CellRange &r : sheet.merges)
            merges.append(QJsonArray{r.firstRow, r.lastRow + 1, r.firstColumn, r.lastColumn + 1});
        QCOMPARE(merges, sheets[0]["merges"].toArray());
    }
};

QTEST_GUILESS_MAIN(TestXlsXlrd)
#include "tst_xlsxlrd.moc"
