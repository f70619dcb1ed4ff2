// Saving and loading whole workbooks: exact round trips, foreign files, bad files.

#include "XlsTestModels.h"

#include "platform/xls/XlsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace xls;

namespace {

// Fixtures are looked up in the folder named by SHIFTSCHED_FIXTURES. When that is unset, QDir of
// an empty path resolves names against the current directory.
QString fixture(const char *name) { return QDir(qEnvironmentVariable("SHIFTSCHED_FIXTURES")).filePath(name); }

// Returns an empty vector when the file cannot be opened, so a comparison against expected
// contents fails instead of throwing.
std::vector<std::uint8_t> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing QVERIFY returns only from this helper, recording the failure for the running test,
    // which then carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::string repeated(const std::string &text, int times)
{
    // Zero or negative counts give an empty string.
    std::string result;
    while (times-- > 0)
        result += text;
    return result;
}

// The error loading or saving raises, or an empty text when it succeeds.
QString fileError(const std::function<void()> &action)
{
    // Only FileError is caught; any other exception escapes to the test function and fails it.
    try {
        action();
    } catch (const FileError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}
QString loadError(const QString &path) { return fileError([&] { loadWorkbook(path.toStdString()); }); }
QString saveError(const Workbook &workbook, const QString &path)
{
    return fileError([&] { saveWorkbook(workbook, path.toStdString()); });
}

// Interns distinct fonts until the workbook holds `count` formats.
Workbook withFormats(Workbook workbook, std::size_t count)
{
    // The counter sets the font size to 1 + i x 0.05 pt, that is 20 + i twentieths. Each size is
    // therefore distinct and intern cannot merge it with an earlier format. Nothing is added when
    // the table already holds count formats.
    for (int i = 0; workbook.formats.size() < count; ++i) {
        CellFormat format;
        format.font.size = 1 + i * 0.05;
        workbook.formats.intern(format);
    }
    return workbook;
}

} // namespace

class TestXlsRoundTrip : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole test object, shared by the tests, so each test writes
    // under its own file name.
    QTemporaryDir m_dir;

private slots:
    // compareWorkbooks checks the content. The table size and each cell's format index are checked
    // on top of it, so the indexes themselves must survive, not just the formats they resolve to.
    void richWorkbookSurvivesSaveAndLoad()
    {
        const Workbook original = xlstest::richWorkbook();
        const QString path = m_dir.filePath("rich.xls");
        saveWorkbook(original, path.toStdString());
        const Workbook loaded = loadWorkbook(path.toStdString());
        xlstest::compareWorkbooks(loaded, original);
        // Formats keep their table positions, so cells keep their format indexes too.
        QCOMPARE(loaded.formats.size(), original.formats.size());
        for (const auto &[key, cell] : original.sheets[0].cells)
            QCOMPARE(loaded.sheets[0].cells.at(key).format, cell.format);
    }

    void largeSheetWithManySharedStringsRoundTrips()
    {
        Workbook workbook;
        CellFormat bordered;
        bordered.left = bordered.right = bordered.top = bordered.bottom = {1, kAutomatic};
        const std::uint32_t format = workbook.formats.intern(bordered);
        Sheet sheet;
        sheet.name = "Week";
        // 300 rows by 70 columns give 21000 cells, cycling through numbers, Latin text, and a
        // symbol repeated `column` times followed by the row number. "夜" is outside Latin-1 and
        // forces two-byte strings, while "ö" fits in one byte.
        for (int row = 0; row < 300; ++row) {
            for (int column = 0; column < 70; ++column) {
                CellValue value = column % 3 == 0 ? CellValue(row * 100.0 + column)
                                  : column % 3 == 1 ? CellValue("Employee " + std::to_string(row) + "/" + std::to_string(column))
                                                    : CellValue(repeated(column % 2 ? "ö" : "夜", column) + std::to_string(row));
                sheet.cells[cellKey(row, column)] = {value, format};
            }
            sheet.rowHeights[row] = 9.75;
        }
        for (int i = 0; i < 1100; ++i) // more than one MERGEDCELLS record holds
            sheet.merges.push_back({400 + i, 400 + i, 0, 1});
        workbook.sheets.push_back(sheet);

        const std::vector<std::uint8_t> stream = buildWorkbookStream(workbook);
        // The bound makes the stream longer than three records of the 8224-byte size seen in a
        // full shared-string record. The round trip is checked in memory, with no file involved.
        QVERIFY(stream.size() > 3 * 8224);
        xlstest::compareWorkbooks(parseWorkbookStream(stream.data(), stream.size()), workbook);
    }

    void rejectsWhatCannotBeSavedAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.xls");
        // Known contents let each refused save be shown to leave the file byte for byte as it was.
        writeBytes(path, "previous contents");

        // Seven workbooks, each of which must be refused: a 32-character sheet name, no sheets, a
        // merge whose first row follows its last, a second sheet named SCHEDULE, a name with a
        // slash, a 32768-character text, and 4036 formats. The next test shows that 32767
        // characters and 4035 formats are still accepted.
        Workbook tooLongName = xlstest::richWorkbook();
        tooLongName.sheets[0].name = std::string(32, 'x');
        Workbook noSheets;
        Workbook badMerge = xlstest::richWorkbook();
        badMerge.sheets[0].merges.push_back({5, 4, 0, 0});
        Workbook sameNames = xlstest::richWorkbook();
        sameNames.sheets[1].name = "SCHEDULE";
        Workbook slash = xlstest::richWorkbook();
        slash.sheets[0].name = "Week 50/51";
        Workbook longText = xlstest::richWorkbook();
        longText.sheets[0].cells[cellKey(9, 0)] = {std::string(32768, 'x'), 0};
        const Workbook manyFormats = withFormats(xlstest::richWorkbook(), 4036);
        const std::string previous = "previous contents";
        for (const Workbook &workbook : {tooLongName, noSheets, badMerge, sameNames, slash, longText, manyFormats}) {
            const QString error = saveError(workbook, path);
            QVERIFY2(error.contains(path), qPrintable("saving an impossible workbook: " + error));
            QCOMPARE(fileBytes(path), std::vector<std::uint8_t>(previous.begin(), previous.end()));
        }
        // The listing proves that a refused save leaves no other file next to the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.xls"}); // no temporary left behind
    }

    void limitsOfTheFileFormatAreReachable()
    {
        // One format and one character below the refused cases, both must survive a round trip.
        Workbook workbook = withFormats(xlstest::richWorkbook(), 4035);
        workbook.sheets[0].cells[cellKey(9, 0)] = {std::string(32767, 'x'), 0};
        const std::vector<std::uint8_t> stream = buildWorkbookStream(workbook);
        const Workbook loaded = parseWorkbookStream(stream.data(), stream.size());
        QCOMPARE(loaded.formats.size(), std::size_t(4035));
        QCOMPARE(std::get<std::string>(loaded.sheets[0].cells.at(cellKey(9, 0)).value).size(), std::size_t(32767));
    }

    void savingIntoAMissingFolderFailsWithThePath()
    {
        // The folders in the path do not exist inside the temporary folder, so the save fails and
        // its error must name the path.
        const QString path = m_dir.filePath("no/such/folder/out.xls");
        const QString error = saveError(xlstest::richWorkbook(), path);
        QVERIFY2(error.contains(path), qPrintable("saving into a missing folder: " + error));
    }

    void overwritesAnExistingWorkbook()
    {
        const QString path = m_dir.filePath("again.xls");
        Workbook first = xlstest::richWorkbook();
        saveWorkbook(first, path.toStdString());
        // Shrinking to one sheet while setting activeSheet 0 keeps the active index in range. The
        // reloaded file must match only the second workbook.
        Workbook second = first;
        second.sheets.resize(1);
        second.activeSheet = 0;
        second.sheets[0].cells[cellKey(9, 9)] = {std::string("later"), 0};
        saveWorkbook(second, path.toStdString());
        xlstest::compareWorkbooks(loadWorkbook(path.toStdString()), second);
    }

    void readsForeignWorkbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("libreoffice") << fixture("foreign-libreoffice.xls");
        QTest::newRow("gnumeric") << fixture("foreign-gnumeric.xls");
    }
    // Both fixtures hold the same hand-checked contents. describe gives "text:" for strings,
    // "empty" for blanks and bare numbers such as 1 and 0, so the 7:00 AM cell in these files is
    // text.
    void readsForeignWorkbooks()
    {
        QFETCH(QString, file);
        const Workbook workbook = loadWorkbook(file.toStdString());
        QCOMPARE(workbook.sheets.size(), std::size_t(1));
        const Sheet &sheet = workbook.sheets[0];
        QCOMPARE(QString::fromStdString(sheet.name), QStringLiteral("Sheet1"));
        const auto text = [&](int row, int column) {
            const Cell *cell = sheet.find(row, column);
            return cell ? xlstest::describe(cell->value) : QStringLiteral("no cell");
        };
        QCOMPARE(text(0, 0), QStringLiteral("text:Shift Schedule"));
        QCOMPARE(text(0, 4), QStringLiteral("text:Week 50"));
        QCOMPARE(text(1, 1), QStringLiteral("text:7:00:00 AM"));
        QCOMPARE(text(2, 0), QStringLiteral("text:Ann O'Neil"));
        QCOMPARE(text(2, 3), QStringLiteral("empty"));
        QCOMPARE(text(2, 4), QStringLiteral("1"));
        QCOMPARE(text(3, 0), QStringLiteral("text:Zoë Ünal"));
        QCOMPARE(text(3, 4), QStringLiteral("0"));
        // CellRange lists first row, last row, first column and last column, so this is row 0,
        // columns 0 to 2.
        QCOMPARE(sheet.merges, (std::vector<CellRange>{{0, 0, 0, 2}}));
    }

    void reportsFilesThatCannotBeRead_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        // The corrupt cases are cut from a real file. More than 2048 bytes guarantee that its half
        // is longer than the 512-byte cut.
        const std::vector<std::uint8_t> good = fileBytes(fixture("foreign-libreoffice.xls"));
        QVERIFY(good.size() > 2048);
        const QByteArray whole(reinterpret_cast<const char *>(good.data()), qsizetype(good.size()));
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("text") << QByteArray("Name;Shift\nAnn;Cook\n") << "not an Excel 97-2003 workbook";
        // An empty reason is contained in any text, so the two cut cases check only that the path
        // is named.
        QTest::newRow("header only") << whole.left(512) << "";
        QTest::newRow("cut in half") << whole.left(whole.size() / 2) << "";
    }
    void reportsFilesThatCannotBeRead()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        // The data tag goes into the file name, keeping each row's file apart.
        const QString path = m_dir.filePath(QStringLiteral("bad-%1.xls").arg(QTest::currentDataTag()));
        writeBytes(path, contents);
        const QString error = loadError(path);
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void reportsAMissingFile()
    {
        const QString path = m_dir.filePath("absent.xls");
        // The file is never created, so loading must fail with the missing-file message.
        QVERIFY(loadError(path).contains("does not exist"));
    }

    void rejectsContainersWithoutABiff8Workbook()
    {
        // A stream that is not BIFF8: a BIFF5 BOF record.
        const std::uint8_t biff5[] = {0x09, 0x08, 0x08, 0x00, 0x00, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};
        // parseWorkbookStream works on bytes in memory, so these cases reach the workbook reader
        // without a container file around them.
        QVERIFY_THROWS_EXCEPTION(FileError, parseWorkbookStream(biff5, sizeof biff5));
        // A workbook stream cut short inside its last sheet.
        std::vector<std::uint8_t> stream = buildWorkbookStream(xlstest::richWorkbook());
        // Dropping the last 100 bytes must be reported as an error, not read as a shorter
        // workbook.
        stream.resize(stream.size() - 100);
        QVERIFY_THROWS_EXCEPTION(FileError, parseWorkbookStream(stream.data(), stream.size()));
    }
};

QTEST_GUILESS_MAIN(TestXlsRoundTrip)
#include "tst_xlsroundtrip.moc"
