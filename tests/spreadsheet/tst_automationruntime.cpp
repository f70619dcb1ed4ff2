// The automation runtime: classes by name, and the running-object table within
// this process and across processes of the same user.

#include "platform/automation/Runtime.h"
#include "platform/spreadsheet/Excel.h"

#include "FailureOf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using automation::Runtime;

namespace {

// A minimal automation object used to register and announce a class other than kClassName.
class Gadget final : public automation::Object {
public:
    QString defaultMember() const override { return QStringLiteral("Gadget"); }
};


// The description expected both for a class that isn't registered and for a lookup that finds
// nothing running.
const QString kCannotCreate = QStringLiteral("ActiveX component can't create object");

} // namespace

class TestAutomationRuntime : public QObject {
    Q_OBJECT

private:
    // A table folder private to this test object; cleanup requires it to be empty after each test.
    QTemporaryDir m_table;
    // A process-wide singleton, so each test restores the folder and any classes it changes.
    Runtime &runtime = Runtime::instance();

    // The entry files in the test's folder, one per announced instance as the tests count them.
    QStringList entries() const
    {
        return QDir(m_table.path()).entryList({QStringLiteral("*.entry")}, QDir::Files);
    }

    // Starts the helper holding an application; returns once it is running.
    void startHolder(QProcess &process)
    {
        // The helper prints "ready" only after its CreateObject, so its entry exists once this
        // returns.
        process.start(QStringLiteral(RUNNING_INSTANCE_HELPER), {QStringLiteral("hold"), m_table.path()});
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForReadyRead(10000));
        QCOMPARE(process.readLine().trimmed(), QByteArray("ready"));
    }

    // Runs the helper in probe mode to see the table from another process; returns its trimmed
    // output, either "none" or a default member.
    QByteArray probe()
    {
        QProcess process;
        process.start(QStringLiteral(RUNNING_INSTANCE_HELPER), {QStringLiteral("probe"), m_table.path()});
        process.waitForFinished(10000);
        return process.readAllStandardOutput().trimmed();
    }

private slots:
    // The folder is set and the engine registered once, before any test.
    void initTestCase()
    {
        QVERIFY(m_table.isValid());
        runtime.setTableFolder(m_table.path());
        excel::registerEngine();
    }

    // Every test must withdraw what it announced; the failure message lists the leftover entry
    // files.
    void cleanup() { QVERIFY2(entries().isEmpty(), qPrintable(entries().join(u' '))); }

    void classesAreFoundByNameInAnyCase()
    {
        // Creating fails before registration. Afterwards, registering, looking up, creating and
        // unregistering all match the name in any case.
        QCOMPARE(failureOf([&] { runtime.CreateObject(QStringLiteral("Gadget.Thing")); }), kCannotCreate);
        runtime.registerClass(QStringLiteral("Gadget.Thing"), [] { return std::make_shared<Gadget>(); });
        QVERIFY(runtime.isRegistered(QStringLiteral("GADGET.thing")));
        const auto first = runtime.CreateObject(QStringLiteral("gadget.THING"));
        const auto second = runtime.CreateObject(QStringLiteral("Gadget.Thing"));
        QCOMPARE(first->defaultMember(), QStringLiteral("Gadget"));
        // Each CreateObject runs the factory anew, so two calls give two distinct objects.
        QVERIFY(first != second);

        runtime.unregisterClass(QStringLiteral("GADGET.THING"));
        QVERIFY(!runtime.isRegistered(QStringLiteral("Gadget.Thing")));
        QCOMPARE(failureOf([&] { runtime.CreateObject(QStringLiteral("Gadget.Thing")); }), kCannotCreate);
        // A factory that makes nothing cannot create either.
        runtime.registerClass(QStringLiteral("Gadget.Null"), [] { return std::shared_ptr<automation::Object>(); });
        QCOMPARE(failureOf([&] { runtime.CreateObject(QStringLiteral("Gadget.Null")); }), kCannotCreate);
        runtime.unregisterClass(QStringLiteral("Gadget.Null"));
    }

    void nothingRunningRaises()
    {
        QCOMPARE(failureOf([&] { runtime.GetObject(excel::kClassName); }), kCannotCreate);
        QCOMPARE(probe(), QByteArray("none"));
    }

    void runningInstanceIsTheCreatedObjectUntilItQuits()
    {
        // A created application announces itself: one entry, and GetObject returns that very
        // object under any casing of the name.
        auto created = runtime.CreateObject(QStringLiteral("excel.application"));
        QCOMPARE(entries().size(), 1);
        QCOMPARE(runtime.GetObject(excel::kClassName), created);
        QCOMPARE(runtime.GetObject(QStringLiteral("EXCEL.APPLICATION"))->defaultMember(),
                 QStringLiteral("Microsoft Excel"));

        // Quit withdraws the entry both from the folder and from this process's lookups.
        std::dynamic_pointer_cast<excel::Application>(created)->Quit();
        QVERIFY(entries().isEmpty());
        QCOMPARE(failureOf([&] { runtime.GetObject(excel::kClassName); }), kCannotCreate);
    }

    void droppingTheLastReferenceWithdrawsTheInstance()
    {
        auto created = runtime.CreateObject(excel::kClassName);
        // Dropping the last reference withdraws the instance without a Quit.
        created.reset();
        QCOMPARE(failureOf([&] { runtime.GetObject(excel::kClassName); }), kCannotCreate);
    }

    void applicationMadeDirectlyStillAnswersItsName()
    {
        // An application made with make_shared, not through CreateObject, is still announced and
        // found.
        auto application = std::make_shared<excel::Application>();
        const auto found = runtime.GetObject(excel::kClassName);
        QCOMPARE(found->defaultMember(), excel::kApplicationName);
        application->Quit();
        QCOMPARE(failureOf([&] { runtime.GetObject(excel::kClassName); }), kCannotCreate);
    }

    void anotherProcessFindsThisProcessInstance()
    {
        // create() announces like CreateObject, so a probe from another process sees its name;
        // after Quit it sees none.
        auto application = excel::Application::create();
        QCOMPARE(probe(), QByteArray("Microsoft Excel"));
        application->Quit();
        QCOMPARE(probe(), QByteArray("none"));
    }

    void instanceOfAnotherProcessIsFoundUntilItQuits()
    {
        QProcess holder;
        startHolder(holder);
        const auto found = runtime.GetObject(excel::kClassName);
        QCOMPARE(found->defaultMember(), QStringLiteral("Microsoft Excel"));
        // Only a stand-in: the other process's application cannot be driven from here.
        QVERIFY(!std::dynamic_pointer_cast<excel::Application>(found));

        // Closing stdin lets the helper quit normally with exit code 0, and after that it is no
        // longer found.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(failureOf([&] { runtime.GetObject(excel::kClassName); }), kCannotCreate);
    }

    void killedProcessLeavesNoStaleEntry()
    {
        QProcess holder;
        startHolder(holder);
        holder.kill(); // SIGKILL: no chance to withdraw
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(entries().size(), 1); // its file is still there ...
        // ... but nobody holds its lock, so it counts for nothing and is removed.
        QCOMPARE(failureOf([&] { runtime.GetObject(excel::kClassName); }), kCannotCreate);
        // The lookup also deleted the stale file.
        QVERIFY(entries().isEmpty());
    }

    void entryOfAnotherClassIsNotTaken()
    {
        auto gadgetEntry = std::make_shared<Gadget>();
        // The token returned here is what withdrawRunning takes. A probe for kClassName ignores
        // this entry, while this process finds it under the Gadget name in any case.
        const int token = runtime.announceRunning(QStringLiteral("Gadget.Thing"), gadgetEntry, QStringLiteral("Gadget"));
        QCOMPARE(probe(), QByteArray("none"));
        QCOMPARE(runtime.GetObject(QStringLiteral("gadget.thing")), gadgetEntry);
        runtime.withdrawRunning(token);
    }

    void movingTheTableTakesOwnEntriesAlong()
    {
        QTemporaryDir other;
        auto application = excel::Application::create();
        // Moving the folder takes this process's entries along: the old folder empties and the new
        // one holds one entry. Moving back lets the probe find the instance again.
        runtime.setTableFolder(other.path());
        QVERIFY(entries().isEmpty());
        QCOMPARE(QDir(other.path()).entryList({QStringLiteral("*.entry")}, QDir::Files).size(), 1);
        runtime.setTableFolder(m_table.path());
        QCOMPARE(probe(), QByteArray("Microsoft Excel"));
        application->Quit();
    }

    void folderOpenToOthersIsNotUsed()
    {
        QTemporaryDir shared;
        const QString folder = shared.path() + QStringLiteral("/rot");
        QVERIFY(QDir().mkdir(folder));
        // A folder writable by others gets no entry file, yet the process still finds its own
        // instance.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadOther);
        runtime.setTableFolder(folder);
        auto application = excel::Application::create();
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        // This process still knows its own instance.
        QCOMPARE(runtime.GetObject(excel::kClassName), application);
        application->Quit();
        // Restores the test's folder so cleanup and later tests use it.
        runtime.setTableFolder(m_table.path());
    }
};

QTEST_GUILESS_MAIN(TestAutomationRuntime)
#include "tst_automationruntime.moc"
