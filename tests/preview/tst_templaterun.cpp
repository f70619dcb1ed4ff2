// The template run through its host window: the running-instance question, the
// hourglass, the temporary workbook's name and file, the picture handed to the
// preview window, and the run without a spreadsheet engine.

#include "preview/TemplateRun.h"

#include "platform/xls/XlsFile.h"
#include "report/Excel1.h"
#include "preview/Form3.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::MessageAnswer;

namespace {

// Stands in for both the host window and the report inputs. It records every mouse pointer value
// set, in order, and whether the main window is shown. It feeds the run fixed report inputs: one
// week text, the Kitchen department and hourly steps.
class FakeHost final : public preview::TemplateRunHost, public report::ReportInputs {
public:
    void setMousePointer(int pointer) override { pointers << pointer; }
    // Returns the last pointer value set, or 0 when none has been set since construction or since
    // a test cleared the list.
    int mousePointer() const override { return pointers.isEmpty() ? 0 : pointers.last(); }
    void hideMainWindow() override { visible = false; }
    void showMainWindow() override { visible = true; }
    // Returns the same object, so the run reads the fixed values below through its ReportInputs
    // side.
    const report::ReportInputs &reportInputs() const override { return *this; }

    QString weekText() const override { return QStringLiteral("Week of 7 December"); }
    QString departmentText() const override { return QStringLiteral("Kitchen"); }
    bool hourly() const override { return true; }
    bool halfHour() const override { return false; }
    bool quarterHour() const override { return false; }

    QList<int> pointers;
    bool visible = true;
};

// The form of every workbook name the run makes: "Velmar", then eight digits from 1 to 9 (never
// 0), then ".xls".
const QRegularExpression kWorkbookName(QStringLiteral("^Velmar[1-9]{8}\\.xls$"));

// Scripted draws that give the digit d (1..9) each.
void queueDigits(testsupport::ScriptedRandom &random, const QString &digits)
{
    // The run turns a draw r into the digit int(r*9)+1, as everyNameIsVelmarAndEightDigits shows.
    // Taking the middle of the digit's ninth keeps rounding away from the edges. For "4":
    // (4-1+0.5)/9 ≈ 0.389, 0.389*9 = 3.5, int gives 3, plus 1 is 4.
    for (QChar digit : digits)
        random.draws.enqueue((digit.digitValue() - 1 + 0.5) / 9.0);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed QVERIFY returns from this helper only, but the failure is still recorded against
    // the running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An empty array stands for a file that cannot be opened, so callers can compare contents
    // without a separate existence check.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestTemplateRun : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testsupport::ProgramFolder> program;
    testsupport::TestServices *t = nullptr;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<preview::TemplateRun> run;

    QStringList tempFiles() const
    {
        // Lists plain files only, without folders or the dot entries, so any workbook or picture
        // the run leaves in the temporary folder shows up by name.
        return QDir(t->environment.tempFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    void addEmployeeWithShift(const QString &name, const QString &position, int day, const QString &in,
                              const QString &out)
    {
        // The id that addEmployee returns links the shift to that employee.
        program->addShift(day, program->addEmployee(name, position), in, out);
    }

private slots:
    // Runs once for the whole test case; cleanup registers the engine again after each test.
    void initTestCase() { testsupport::useOwnSpreadsheetEngine(); }

    void init()
    {
        // Each test gets a fresh program folder, with the fakes for messages, random draws and
        // environment that t points into.
        program = std::make_unique<testsupport::ProgramFolder>();
        t = &program->fakes;
        // One employee with one shift on day 0, so every run has a roster to draw.
        addEmployeeWithShift(QStringLiteral("Ann Baker"), QStringLiteral("Cook"), 0, QStringLiteral("07:00:00 AM"),
                             QStringLiteral("03:00:00 PM"));
        host = std::make_unique<FakeHost>();
        // The run keeps the host by reference, which is why cleanup resets run before host.
        run = std::make_unique<preview::TemplateRun>(t->services, *program->db, *host);
    }

    void cleanup()
    {
        // Destroys in reverse order of dependence, because the run uses both the host and the
        // program's database.
        run.reset();
        host.reset();
        program.reset();
        // One test unregisters the spreadsheet class; registering it again here keeps the next
        // test from starting without an engine.
        excel::registerEngine();
    }

    void answeringNoChangesNothing()
    {
        // A live instance of the spreadsheet class makes the run ask whether the spreadsheet
        // program may be open.
        auto running = automation::Runtime::instance().CreateObject(excel::kClassName);
        // After the answer "No", the run stops at the question. No pointer value is set, the main
        // window stays, no preview is made and no file is written.
        t->messages.setNextAnswer(MessageAnswer::No);
        run->PushButton22_Click();
        QCOMPARE(t->messages.shown.size(), 1);
        QVERIFY(t->messages.shown.first().text.startsWith(QStringLiteral("Excel may be open.")));
        QVERIFY(host->pointers.isEmpty());
        QVERIFY(host->visible);
        QVERIFY(!run->form3());
        QVERIFY(tempFiles().isEmpty());
    }

    void answeringYesRunsBesideTheRunningInstance()
    {
        // An instance holding one workbook of its own: the state the run must leave untouched.
        auto running = std::dynamic_pointer_cast<excel::Application>(
            automation::Runtime::instance().CreateObject(excel::kClassName));
        QVERIFY(running);
        running->Workbooks().Add();
        // Answering "Yes" lets the run go on with its own work beside the running instance.
        t->messages.setNextAnswer(MessageAnswer::Yes);
        run->PushButton22_Click();
        QCOMPARE(t->messages.errorReports().size(), 0);
        QVERIFY(run->form3() && run->form3()->isVisible());
        // The user's instance keeps its one workbook and still runs.
        QCOMPARE(running->Workbooks().count(), 1);
        QCOMPARE(running->Sheets().count(), 3);
        QCOMPARE(running->defaultMember(), excel::kApplicationName);
    }

    void aRunHandsTheWorkbookAndPictureToThePreview()
    {
        // Eight draws that give the digits 1, 9, 2, 8, 3, 7, 4, 6, so the workbook name is known
        // in advance.
        queueDigits(t->random, QStringLiteral("19283746"));
        run->PushButton22_Click();
        QCOMPARE(t->messages.shown.size(), 0);

        const QString path = t->environment.tempFolder() + QStringLiteral("/Velmar19283746.xls");
        QCOMPARE(run->lastWorkbookPath(), path);
        // The workbook is the only plain file left in the temporary folder; no picture file
        // remains.
        QCOMPARE(tempFiles(), QStringList{QStringLiteral("Velmar19283746.xls")});
        preview::Form3 *form3 = run->form3();
        QVERIFY(form3);
        QCOMPARE(form3->mExcelFile, path);
        QVERIFY(form3->isVisible());
        // The preview takes the main window's place.
        QVERIFY(!host->visible);
        // The pointer values the run set, in order: 11 twice, then 0 twice, so the pointer ends at
        // 0.
        QCOMPARE(host->pointers, (QList<int>{11, 11, 0, 0}));

        // The picture is set up at zoom 1, in the top left corner.
        QVERIFY(form3->sourceWidth() > 100 && form3->sourceHeight() > 50);
        QCOMPARE(form3->zoomFactor(), 1.0f);
        QCOMPARE(form3->Picture1->pos(), QPoint(0, 0));
        // The picture control is exactly as large as the source image at zoom 1, with no scaling.
        QCOMPARE(form3->Picture1->size(), QSize(form3->sourceWidth(), form3->sourceHeight()));

        // The saved workbook holds the one sheet, active and opening at B6 as the run left it.
        excel::Application reader;
        // Opening the file through a second engine object checks the workbook as the spreadsheet
        // sees it: its one sheet, and the active cell and selection at zero-based row 5, column 1.
        excel::Workbook book = reader.Workbooks().Open(path);
        QCOMPARE(book.Sheets().count(), 1);
        QCOMPARE(book.Sheets().Item(1).name(), QStringLiteral("Shift Schedule"));
        QCOMPARE(reader.ActiveCell().address(), (xls::CellRange{5, 5, 1, 1}));
        QCOMPARE(reader.Selection().address(), (xls::CellRange{5, 5, 1, 1}));
        // Closes the book and quits before the raw load, so the reader holds nothing of the file.
        book.Close();
        reader.Quit();
        // The raw file loader reads the same facts straight from the saved bytes: the first sheet
        // is active, and both the selection and the active cell sit at row 5, column 1.
        const xls::Workbook saved = xls::loadWorkbook(QFile::encodeName(path).toStdString());
        QCOMPARE(saved.activeSheet, 0);
        QCOMPARE(saved.sheets.at(0).selection, (xls::CellRange{5, 5, 1, 1}));
        QCOMPARE(saved.sheets.at(0).activeRow, 5);
        QCOMPARE(saved.sheets.at(0).activeColumn, 1);
    }

    void aBigRostersPictureSurvivesItsFile()
    {
        // A week of 101 employees on a 24-hour, 15-minute axis: 7,705 x 12,330 px,
        // a BMP of 285 MB. Whatever writes and reads the run's picture file must
        // take it, or the preview shows "Invalid picture" and nothing.
        const QSize size(7705, 12330);
        // The run's own picture file name in the temporary folder.
        const QString path = t->environment.tempFolder() + QStringLiteral("/temp.bmp");
        {
            // The inner scope frees the source image before the file is read back. At four bytes
            // per pixel it takes about 380 MB (7,705 × 12,330 × 4), so the two images are never
            // held together.
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::white);
            // A dark pixel in the far corner and a grey one at half height on the left edge. If
            // rows were cut short, shifted or read upside down, these would not come back in
            // place.
            picture.setPixel(size.width() - 1, size.height() - 1, qRgb(0x00, 0x33, 0x66));
            picture.setPixel(0, size.height() / 2, qRgb(0x96, 0x96, 0x96));
            preview::SavePictureFile(picture, path);
        }
        const QImage loaded = preview::LoadPictureFile(path);
        QFile::remove(path);
        QCOMPARE(loaded.size(), size);
        QCOMPARE(loaded.pixel(size.width() - 1, size.height() - 1), qRgb(0x00, 0x33, 0x66));
        QCOMPARE(loaded.pixel(0, size.height() / 2), qRgb(0x96, 0x96, 0x96));
        // The top edge is still white, so the fill survived as well.
        QCOMPARE(loaded.pixel(size.width() / 2, 0), qRgb(0xFF, 0xFF, 0xFF));
        // A file that is no picture still gives none.
        QFile junk(path);
        // "BM" starts the file as a BMP would, yet what follows is no picture, so loading must
        // give a null image.
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("BM no picture") > 0);
        junk.close();
        QVERIFY(preview::LoadPictureFile(path).isNull());
    }

    void everyNameIsVelmarAndEightDigits()
    {
        // Real draws: fractions anywhere in [0, 1), the extremes included.
        for (double r : {0.0, 0.999999, 0.111111, 0.111112, 0.5, 0.888888, 0.888889, 0.3})
            t->random.draws.enqueue(r);
        // Traced through int(r*9)+1: 0.0 gives 1, 0.999999 gives 9, 0.111111 (0.999999) gives 1,
        // 0.111112 (1.000008) gives 2, 0.5 gives 5, 0.888888 (7.999992) gives 8, 0.888889
        // (8.000001) gives 9 and 0.3 (2.7) gives 3. Together they make 19125893.
        run->GenerateReport0(1);
        QCOMPARE(QFileInfo(run->lastWorkbookPath()).fileName(), QStringLiteral("Velmar19125893.xls"));
        for (int i = 0; i < 3; ++i) {
            // Goes back from the preview before each new run; eight fresh random draws then feed
            // the next name.
            run->form3()->PushButton8_Click();
            for (int d = 0; d < 8; ++d)
                t->random.draws.enqueue(QRandomGenerator::global()->generateDouble());
            run->GenerateReport0(1);
            QVERIFY2(kWorkbookName.match(QFileInfo(run->lastWorkbookPath()).fileName()).hasMatch(),
                     qPrintable(run->lastWorkbookPath()));
        }
    }

    // A name that cannot be taken, whatever holds it, leads to a new draw and is
    // never written through.
    void aTakenNameLeadsToANewDraw_data()
    {
        // The taken name is either a symbolic link to a path that does not exist, or a regular
        // file holding someone else's text.
        QTest::addColumn<bool>("link");
        QTest::newRow("someone's file") << false;
        QTest::newRow("a link to nowhere") << true;
    }

    void aTakenNameLeadsToANewDraw()
    {
        QFETCH(bool, link);
        const QString taken = t->environment.tempFolder() + QStringLiteral("/Velmar11111111.xls");
        const QString elsewhere = t->environment.tempFolder() + QStringLiteral("/elsewhere");
        // QFile::link(target, link) makes the name "taken" point at "elsewhere", which is never
        // created.
        if (link)
            QVERIFY(QFile::link(elsewhere, taken));
        else
            writeFile(taken, "someone else's");
        // The first eight draws hit the taken name and the next eight give 11111112. The run must
        // therefore draw again rather than reuse or overwrite the taken name.
        queueDigits(t->random, QStringLiteral("11111111"));
        queueDigits(t->random, QStringLiteral("11111112"));
        run->PushButton22_Click();
        QCOMPARE(t->messages.shown.size(), 0);
        QCOMPARE(run->lastWorkbookPath(), t->environment.tempFolder() + QStringLiteral("/Velmar11111112.xls"));
        // The taken entry is left as it was. A link is still a link and its target is still
        // absent; a regular file keeps its text.
        QCOMPARE(QFileInfo(taken).isSymLink(), link);
        QVERIFY(!QFile::exists(elsewhere));
        if (!link)
            QCOMPARE(readFile(taken), QByteArray("someone else's"));
    }

    // A temporary folder that is missing or cannot take files: the run gives its
    // reports (the name, the save, the five snapshot steps that follow it and the
    // missing picture), still opens the preview, and the program goes on working
    // once the folder is back.
    void aTemporaryFolderThatCannotTakeFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a file in its place") << "file";
        QTest::newRow("write-protected (not root)") << "protected";
    }

    void aTemporaryFolderThatCannotTakeFiles()
    {
        QFETCH(QString, kind);
        const QString temp = t->environment.tempFolder();
        // Root ignores missing write permission, so the protected case cannot be set up for it.
        if (kind == QLatin1String("protected") && ::geteuid() == 0)
            QSKIP("root writes into a write-protected folder");
        if (kind == QLatin1String("protected")) {
            // Read and search only: the folder exists, but no file can be created in it.
            QVERIFY(QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            // Removes the folder for "missing"; for "file", a plain file then takes the folder's
            // path.
            QVERIFY(QDir(temp).removeRecursively());
            if (kind == QLatin1String("file"))
                writeFile(temp, "not a folder");
        }
        run->PushButton22_Click();
        QStringList lines;
        for (const auto &report : t->messages.errorReports())
            lines << report.text.section(QStringLiteral(" at line "), 1, 1).left(3);
        // Nine reports in this order show that the run carries on past each failing step instead
        // of stopping at the first.
        QCOMPARE(lines, (QStringList{"118", "119", "124", "126", "127", "128", "129", "130", "132"}));
        QVERIFY(run->form3() && run->form3()->isVisible());
        // No picture could be read, so the picture control is empty.
        QCOMPARE(run->form3()->Picture1->size(), QSize(0, 0));

        // Still usable: back, folder restored, a run as usual.
        run->form3()->PushButton8_Click();
        QVERIFY(host->visible);
        // Removes the plain file of the "file" case; mkpath then builds the folder again, and the
        // permissions give the owner back write access.
        QFile::remove(temp);
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Clears the messages so only the second run's messages count.
        t->messages.clear();
        run->PushButton22_Click();
        QCOMPARE(t->messages.shown.size(), 0);
        // The second run produced a real picture again.
        QVERIFY(run->form3()->sourceWidth() > 100);
    }

    // The temporary folder is shared (sticky, as /tmp is): whatever someone else
    // put under "temp.bmp" is never written through nor removed; the run's
    // picture takes the next free name and is shown as usual.
    void theSharedTemporaryFolder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("reportedLines");
        QTest::newRow("a link to someone's file") << "link" << QStringList();
        QTest::newRow("a link to nowhere") << "dangling" << QStringList();
        QTest::newRow("a folder") << "folder" << QStringList();
        QTest::newRow("another user's link (root)") << "foreign" << QStringList();
    }

    void theSharedTemporaryFolder()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, reportedLines);
        const QString temp = t->environment.tempFolder();
        // Mode 01777 lets everyone create entries, while the sticky bit lets only an entry's
        // owner, the folder's owner or root remove or rename it, as in /tmp.
        QCOMPARE(::chmod(QFile::encodeName(temp).constData(), 01777), 0);
        const QString picture = temp + QStringLiteral("/temp.bmp");
        // The target lives in a separate folder, so any write through the link would show in its
        // contents or in its existence.
        QTemporaryDir victimFolder;
        const QString victim = victimFolder.filePath(QStringLiteral("thesis.doc"));
        if (kind == QLatin1String("link")) {
            writeFile(victim, "seven years of work");
            QVERIFY(QFile::link(victim, picture));
        } else if (kind == QLatin1String("dangling")) {
            // A dangling link: its target does not exist, so creating a file through the link
            // would show.
            QVERIFY(QFile::link(victim, picture));
        } else if (kind == QLatin1String("folder")) {
            // A folder with content under the picture's name, which cannot be replaced by a file.
            QVERIFY(QDir().mkpath(picture + QStringLiteral("/inside")));
        }
        // Another user's link: the link is root's, the run is a plain user's whose
        // file it points at, so the sticky folder keeps the link from being removed.
        std::optional<QTemporaryDir> table;
        if (kind == QLatin1String("foreign")) {
            const passwd *user = ::getpwnam("nobody");
            if (::geteuid() != 0 || !user)
                QSKIP("another user's link needs root and the user \"nobody\"");
            writeFile(victim, "seven years of work");
            // The target belongs to "nobody", whose effective id the run will take, so that user
            // could write to it through the link.
            QCOMPARE(::chown(QFile::encodeName(victim).constData(), user->pw_uid, user->pw_gid), 0);
            // Mode 0755 lets "nobody" reach the target inside its separate folder.
            QCOMPARE(::chmod(QFile::encodeName(victimFolder.path()).constData(), 0755), 0);
            // The link is made while still root, so it belongs to root, and in the sticky folder
            // "nobody" cannot remove it.
            QVERIFY(QFile::link(victim, picture));
            // Only the foreign case needs a folder for the engine's tables that the plain user can
            // write to, hence 0777.
            table.emplace();
            QCOMPARE(::chmod(QFile::encodeName(table->path()).constData(), 0777), 0);
            automation::Runtime::instance().setTableFolder(table->path());
            // seteuid leaves the real id at root, which is what lets backToRoot return to id 0
            // afterwards.
            QCOMPARE(::seteuid(user->pw_uid), 0);
        }
        // Returns to root and calls useOwnSpreadsheetEngine again, as initTestCase does. It does
        // nothing outside the foreign case, or once the test is already back at root.
        const auto backToRoot = [&] {
            if (table && ::geteuid() != 0) {
                if (::seteuid(0) != 0)
                    qFatal("cannot return to root");
                testsupport::useOwnSpreadsheetEngine();
            }
        };
        // If the test leaves early, for example through a failed check that returns from the
        // function, the guard runs backToRoot so later tests do not run as "nobody".
        auto restore = qScopeGuard(backToRoot);

        run->PushButton22_Click();
        // Returns to root before any check; the guard is then dismissed because its work is done.
        backToRoot();
        restore.dismiss();
        QStringList lines;
        for (const auto &report : t->messages.errorReports())
            lines << report.text.section(QStringLiteral(" at line "), 1, 1).left(3);
        QCOMPARE(lines, reportedLines);
        // A target that existed keeps its text; a target that did not exist was not created
        // through the link.
        if (kind == QLatin1String("link") || kind == QLatin1String("foreign"))
            QCOMPARE(readFile(victim), QByteArray("seven years of work"));
        else
            QVERIFY(!QFile::exists(victim));
        QVERIFY(run->form3() && run->form3()->isVisible());
        // There is a real picture exactly when nothing was reported, which in all four rows means
        // the picture must be there.
        QCOMPARE(run->form3()->sourceWidth() > 100, reportedLines.isEmpty());
        // Nothing of the run's picture is left, and what was not the run's stays.
        QCOMPARE(QFileInfo(picture).isDir(), kind == QLatin1String("folder"));
        // The entry under temp.bmp stays what it was: a folder in the folder case and a link in
        // every other case. No temp2.bmp is left either.
        QCOMPARE(QFileInfo(picture).isSymLink(), kind != QLatin1String("folder"));
        QVERIFY(!QFile::exists(temp + QStringLiteral("/temp2.bmp")));
    }

    void aSecondRunAfterBackReusesThePreview()
    {
        run->PushButton22_Click();
        preview::Form3 *form3 = run->form3();
        const QString first = run->lastWorkbookPath();
        const QSize firstPicture(form3->sourceWidth(), form3->sourceHeight());
        // Zooming, a press at (50,50) and a drag to (10,10) change the view before going back.
        form3->PushButton1_Click();
        form3->Picture1_MouseDown(50, 50);
        form3->Picture1_MouseMove(Qt::LeftButton, 10, 10);
        form3->PushButton8_Click();
        // Going back shows the main window again and removes the first run's workbook.
        QVERIFY(host->visible);
        QVERIFY(!QFile::exists(first));

        // Six more employees on day 1 make a taller picture, so the second run's picture differs
        // from the first.
        for (int i = 0; i < 6; ++i)
            addEmployeeWithShift(QStringLiteral("Employee %1").arg(i), QStringLiteral("Waiter"), 1,
                                 QStringLiteral("09:00:00 AM"), QStringLiteral("05:00:00 PM"));
        run->PushButton22_Click();
        // The same preview object is reused, not replaced.
        QCOMPARE(run->form3(), form3);
        QVERIFY(form3->isVisible());
        QVERIFY(!host->visible);
        QCOMPARE(form3->mExcelFile, run->lastWorkbookPath());
        QVERIFY(QFile::exists(form3->mExcelFile));
        // The reused preview starts over at zoom 1, the top left corner and horizontal scroll 0,
        // whatever view the first run left behind.
        QCOMPARE(form3->zoomFactor(), 1.0f);
        QCOMPARE(form3->Picture1->pos(), QPoint(0, 0));
        QVERIFY(form3->sourceHeight() > firstPicture.height());
        QCOMPARE(form3->HScroll1->value(), 0);
        QCOMPARE(t->messages.errorReports().size(), 0);
    }

    void withoutTheEngineEveryStepReportsAndThePreviewStillOpens()
    {
        // A good run first: its picture must not stay on show beside the next run's workbook.
        run->PushButton22_Click();
        QVERIFY(run->form3()->sourceWidth() > 0);
        run->form3()->PushButton8_Click();
        // Clears the list so only the pointer values of the failing run are checked.
        host->pointers.clear();

        // Nor may a picture that some other program left under the same name.
        QImage stale(40, 30, QImage::Format_RGB32);
        stale.fill(Qt::red);
        // A red picture under the run's picture name; it must neither appear in the preview nor be
        // removed.
        QVERIFY(stale.save(t->environment.tempFolder() + QStringLiteral("/temp.bmp"), "BMP"));

        // Without the class, every step that needs the spreadsheet fails.
        automation::Runtime::instance().unregisterClass(excel::kClassName);
        run->PushButton22_Click();
        const auto reports = t->messages.errorReports();
        // Each failed step gives its own report, so there are well over ten.
        QVERIFY(reports.size() > 10);
        QVERIFY(reports.first().text.contains(QStringLiteral("EmployeeShiftSchedule.LoadExcel")));
        bool pictureReported = false;
        for (const auto &report : reports) {
            // Failures are reported inside the run's own steps, and none reaches the main window's
            // click handler.
            QVERIFY(!report.text.contains(QStringLiteral("Form1.PushButton22_Click")));
            pictureReported = pictureReported
                              || report.text.contains(QStringLiteral("EmployeeShiftSchedule.GenerateReport0 at line 132"));
        }
        QVERIFY(pictureReported);
        QVERIFY(run->form3() && run->form3()->isVisible());
        QCOMPARE(run->form3()->Picture1->size(), QSize(0, 0));
        QVERIFY(!host->visible);
        // The pointer ends at 0 even after the failing steps.
        QCOMPARE(host->mousePointer(), 0);
        // No empty placeholder passes for the workbook, no picture of the run is
        // left, and the other program's picture stays.
        QCOMPARE(tempFiles(), QStringList{QStringLiteral("temp.bmp")});
        // The run still records the name it drew, although no workbook file exists under it.
        QVERIFY(!run->lastWorkbookPath().isEmpty());
    }
};

QTEST_MAIN(TestTemplateRun)
#include "tst_templaterun.moc"
