// The README's two set-up commands, scripts/run-demo and scripts/run-tests, run
// in a clone that holds the real scripts over a stand-in project: no package
// installing, a one-line "program" and, when asked for, one test.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// CMake project written into the clone as CMakeLists.txt. Building copies the file "program" to
// app/shiftsched. One test that always passes is registered, but only when tests are enabled and a
// file named with-a-test exists in the source folder.
const char kProject[] = R"(cmake_minimum_required(VERSION 3.25)
project(standin NONE)
option(SHIFTSCHED_BUILD_TESTS "" ON)
option(SHIFTSCHED_BUILD_BENCH "" ON)
set(SHIFTSCHED_TEST_LANG C CACHE STRING "")
add_custom_target(shiftsched ALL COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/program app/shiftsched)
if(SHIFTSCHED_BUILD_TESTS AND EXISTS ${CMAKE_SOURCE_DIR}/with-a-test)
  enable_testing()
  add_test(NAME standin COMMAND ${CMAKE_COMMAND} -E true)
endif()
)";

// "init" makes the database beside the program; "sheet" writes nothing.
const char kProgram[] = "#!/bin/sh\n[ \"$1\" = init ] && touch \"$(dirname \"$0\")/dbShiftSchedule.mdb\"\nexit 0\n";

} // namespace

class TestScripts : public QObject {
    Q_OBJECT

private:
    // Writes bytes to path and fails the test on an open error or a short write. With executable
    // set, it adds owner-execute so the scripts and program can be started. QVERIFY here returns
    // only from this helper, so the calling test keeps running after a recorded failure.
    static void write(const QString &path, const QByteArray &bytes, bool executable)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }

private slots:
    // Each row gives the scripts to run in order, whether the project gets its one test, and
    // whether the last script must succeed. Every earlier script must always succeed. In "no test
    // at all", run-tests is expected to fail because the project registers no test.
    void twoCommandsInEitherOrder_data()
    {
        QTest::addColumn<QStringList>("scripts");
        QTest::addColumn<bool>("withATest");
        QTest::addColumn<bool>("lastPasses");
        QTest::newRow("demo, then tests") << QStringList{"run-demo", "run-tests"} << true << true;
        QTest::newRow("tests, demo, tests") << QStringList{"run-tests", "run-demo", "run-tests"} << true << true;
        QTest::newRow("no test at all") << QStringList{"run-tests"} << false << false;
    }

    void twoCommandsInEitherOrder()
    {
        QFETCH(QStringList, scripts);
        QFETCH(bool, withATest);
        QFETCH(bool, lastPasses);
        // The clone is removed when this object is destroyed, so each row starts from an empty
        // folder.
        QTemporaryDir clone;
        QVERIFY(QDir().mkpath(clone.filePath("scripts")));
        // The real run-demo and run-tests are read from the source tree named by
        // SHIFTSCHED_SOURCE_DIR and copied byte for byte.
        const QString source = qEnvironmentVariable("SHIFTSCHED_SOURCE_DIR") + QStringLiteral("/scripts/");
        for (const char *script : {"run-demo", "run-tests"}) {
            QFile real(source + QLatin1String(script));
            QVERIFY(real.open(QIODevice::ReadOnly));
            write(clone.filePath(QStringLiteral("scripts/") + QLatin1String(script)), real.readAll(), true);
        }
        // install-deps is replaced by a script that only exits 0, so running the other scripts
        // installs nothing.
        write(clone.filePath("scripts/install-deps"), "#!/bin/sh\nexit 0\n", true);
        write(clone.filePath("CMakeLists.txt"), kProject, false);
        write(clone.filePath("program"), kProgram, true);
        if (withATest)
            write(clone.filePath("with-a-test"), {}, false);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // None of these three variables inherited from the test's own environment reaches the
        // scripts, so they run without a display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "BUILD_DIR"})
            environment.remove(QLatin1String(name));
        for (qsizetype index = 0; index < scripts.size(); ++index) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(clone.filePath(QStringLiteral("scripts/") + scripts[index]), {});
            // Each script gets two minutes; a timeout fails the row.
            QVERIFY(process.waitForFinished(120000));
            const QString output = QString::fromUtf8(process.readAll());
            const bool last = index == scripts.size() - 1;
            const bool passed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            // Only the last script can be expected to fail. Stdout and stderr are merged, so the
            // failure message shows everything the script printed.
            QVERIFY2(passed == (last ? lastPasses : true), qPrintable(scripts[index] + ": " + output));
            // Checked after every passing run-tests, so in "tests, demo, tests" each of the two
            // runs must print the one-test summary twice in its own output.
            if (scripts[index] == QLatin1String("run-tests") && passed) // once per language
                QCOMPARE(output.count(QStringLiteral("100% tests passed, 0 tests failed out of 1")), 2);
        }
    }
};

// Runs the slots with a QCoreApplication and no GUI application.
QTEST_GUILESS_MAIN(TestScripts)
#include "tst_scripts.moc"
