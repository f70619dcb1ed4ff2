// The session procedures of a template run: the running-instance check and its
// warning, the second instance that opens a saved workbook, and the picture file.

#include "report/Excel1.h"
#include "tests/support/FakeServices.h"

#include "FailureOf.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using platform::MessageAnswer;

// Each slot runs against the automation runtime with the spreadsheet engine registered in
// initTestCase. The slots share m_dir, so every saved workbook and picture gets a file name of its
// own within it.
class TestExcelSession : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run and holds the saved workbooks, the pictures and the table folder.
    QTemporaryDir m_dir;
    // Also passed to the helper process in instanceOfAnotherProcessIsWarnedAbout, so the instance
    // it holds is found by checks made in this process.
    QString m_table;

    // A saved workbook whose used range reaches row `lastRow`.
    QString savedWorkbook(int lastRow)
    {
        // A separate instance used only to write the file. It quits before returning, so it is no
        // longer found by the running-instance checks in later slots.
        auto app = excel::Application::create();
        excel::Workbook book = app->Workbooks().Add();
        app->Range(QStringLiteral("B1")).setFormulaR1C1(QStringLiteral("Shift Schedule"));
        // With lastRow 1 only B1 gets text, so the used range ends in row one. With lastRow 5,
        // text goes to C5 and the used range reaches row 5.
        if (lastRow > 1) {
            app->Range(QStringLiteral("C%1").arg(lastRow)).setFormulaR1C1(QStringLiteral("7:00:00 AM"));
            app->Range(QStringLiteral("C2")).Interior().setColorIndex(34);
        }
        // The name carries lastRow (book5.xls, book6.xls and so on), so saves for different rows
        // do not overwrite one another.
        const QString path = m_dir.filePath(QStringLiteral("book%1.xls").arg(lastRow));
        book.SaveAs(path);
        app->Quit();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_table = m_dir.filePath(QStringLiteral("table"));
        // The runtime gets its table folder before the engine registers its class. Later slots
        // unregister and re-register the class but keep this folder.
        automation::Runtime::instance().setTableFolder(m_table);
        excel::registerEngine();
    }

    void noInstanceRunningAsksNothing()
    {
        // Slots run in declaration order and no instance has been created yet, so both checks come
        // back negative and no box is shown.
        testsupport::ScriptedMessageBoxes messages;
        QVERIFY(!preview::IsExcelRunning());
        QVERIFY(!preview::WarnIfExcelRunning(messages));
        QVERIFY(messages.shown.isEmpty());
    }

    void runningInstanceIsWarnedAboutOncePerCall()
    {
        // Creating the object by class name through the runtime is enough for the check to find a
        // running instance.
        auto running = automation::Runtime::instance().CreateObject(excel::kClassName);
        QVERIFY(preview::IsExcelRunning());
        // A count of one means the test holds the only reference after the check.
        QCOMPARE(running.use_count(), 1); // the check let go of its reference

        testsupport::ScriptedMessageBoxes messages;
        // Answering No makes WarnIfExcelRunning return true. Answering Yes, or having nothing
        // running, makes it return false.
        messages.setNextAnswer(MessageAnswer::No);
        QVERIFY(preview::WarnIfExcelRunning(messages));
        QCOMPARE(messages.shown.size(), 1);
        const platform::MessageRequest &box = messages.shown.front();
        // The text is compared exactly, including the separate carriage-return and line-break
        // sequences.
        QCOMPARE(box.text, QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                                          "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                                          "Would you like to proceed anyway?"));
        QCOMPARE(box.title, QStringLiteral("Brenmoor "));
        QCOMPARE(box.icon, platform::MessageIcon::None);
        QCOMPARE(box.buttons, platform::MessageButtons::YesNo);
        // The box's default answer is Yes, even though this test answers No.
        QCOMPARE(box.defaultAnswer, MessageAnswer::Yes);

        // Each call shows a box of its own and does not remember the earlier answer, so two boxes
        // are recorded.
        messages.setNextAnswer(MessageAnswer::Yes);
        QVERIFY(!preview::WarnIfExcelRunning(messages));
        QCOMPARE(messages.shown.size(), 2);
        // The running instance was left alone.
        QCOMPARE(running->defaultMember(), QStringLiteral("Microsoft Excel"));
        // After Quit through the Application interface, the check finds nothing.
        std::dynamic_pointer_cast<excel::Application>(running)->Quit();
        QVERIFY(!preview::IsExcelRunning());
    }

    void instanceOfAnotherProcessIsWarnedAbout()
    {
        QProcess holder;
        holder.start(QStringLiteral(RUNNING_INSTANCE_HELPER), {QStringLiteral("hold"), m_table});
        // Output from the helper is taken as the sign that it now holds an instance.
        QVERIFY(holder.waitForReadyRead(10000));
        testsupport::ScriptedMessageBoxes messages;
        messages.setNextAnswer(MessageAnswer::No);
        QVERIFY(preview::WarnIfExcelRunning(messages));
        QCOMPARE(messages.shown.size(), 1);
        // Closing the helper's input lets it finish. The check afterwards shows its instance ended
        // with the process.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QVERIFY(!preview::IsExcelRunning());
    }

    void workbookOpensInASeparateInvisibleInstance()
    {
        const QString path = savedWorkbook(5);
        // This session is opened first. The opened book must go to a different, invisible object
        // and leave this one with no workbooks.
        auto session = excel::Application::create();
        auto snapshot = preview::OpenWorkbookInNewExcel(path);
        QVERIFY(snapshot != session);
        QVERIFY(!snapshot->Visible());
        QCOMPARE(snapshot->Workbooks().count(), 1);
        QCOMPARE(session->Workbooks().count(), 0);
        // Row 5, column 3 is C5, which savedWorkbook(5) filled.
        QCOMPARE(snapshot->ActiveSheet().Cells(5, 3).Text(), QStringLiteral("7:00:00 AM"));
        snapshot->Quit();
        session->Quit();
    }

    void failingOpenLeavesNoInstanceBehind()
    {
        const QString absent = m_dir.filePath(QStringLiteral("absent.xls"));
        // The error names the Open step. No instance remains afterwards, so the new instance is
        // not left running once the open raises.
        const QString failure = failureOf([&] { preview::OpenWorkbookInNewExcel(absent); });
        QVERIFY2(failure.contains(QStringLiteral("Open")), qPrintable(failure));
        QVERIFY(!preview::IsExcelRunning());
    }

    void openingWithoutTheEngineRaises()
    {
        // With the class unregistered, creating the instance raises AutomationError. Registering
        // it again keeps the later slots working.
        automation::Runtime::instance().unregisterClass(excel::kClassName);
        QVERIFY_THROWS_EXCEPTION(automation::AutomationError,
                                 preview::OpenWorkbookInNewExcel(m_dir.filePath(QStringLiteral("x.xls"))));
        excel::registerEngine();
    }

    void usedRangeIsSavedAsABitmapAndStaysOnTheClipboard()
    {
        auto snapshot = preview::OpenWorkbookInNewExcel(savedWorkbook(6));
        // Item(count) is the last workbook, the one just opened.
        excel::Workbook book = snapshot->Workbooks().Item(snapshot->Workbooks().count());
        const QString picture = m_dir.filePath(QStringLiteral("temp.bmp"));
        preview::SaveUsedRangePicture(book, picture);

        QFile file(picture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A bitmap file starts with the bytes "BM".
        QCOMPARE(file.read(2), QByteArray("BM"));
        file.close();
        const QImage saved(picture);
        const QImage onClipboard = QGuiApplication::clipboard()->image();
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), onClipboard.size());
        const xls::Workbook &model = book.model();
        // The saved picture matches a rendering of the first sheet's used-range address in size.
        QCOMPARE(saved.size(),
                 excel::renderRange(model, model.sheets.front(), book.ActiveSheet().UsedRange().address()).size());
        snapshot->Quit();
    }

    void usedRangeEndingInRowOneWritesNothing()
    {
        auto snapshot = preview::OpenWorkbookInNewExcel(savedWorkbook(1));
        excel::Workbook book = snapshot->Workbooks().Item(1);
        // A 3×2 red marker is placed on the clipboard first. Its size still being there afterwards
        // shows that a used range ending in row one leaves the clipboard untouched.
        QImage marker(3, 2, QImage::Format_RGB32);
        marker.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(marker);
        const QString picture = m_dir.filePath(QStringLiteral("row1.bmp"));
        preview::SaveUsedRangePicture(book, picture);
        QVERIFY(!QFile::exists(picture));
        QCOMPARE(QGuiApplication::clipboard()->image().size(), marker.size());
        snapshot->Quit();
    }

    void unwritablePictureRaises()
    {
        auto snapshot = preview::OpenWorkbookInNewExcel(savedWorkbook(4));
        excel::Workbook book = snapshot->Workbooks().Item(1);
        // The folder "none" does not exist, so writing the picture raises platform::Error.
        QVERIFY_THROWS_EXCEPTION(platform::Error,
                                 preview::SaveUsedRangePicture(book, m_dir.filePath(QStringLiteral("none/temp.bmp"))));
        snapshot->Quit();
    }
};

QTEST_MAIN(TestExcelSession)
#include "tst_excelsession.moc"
