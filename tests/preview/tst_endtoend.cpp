// The program's main use from start-up to a saved workbook, driven through its
// windows: employees added in the employee dialog, shifts added in the main
// window, "Start Creating Template", then "Save Results To Excel File" in the
// preview. The saved file is read back with an independent reader.

#include "preview/Form3.h"
#include "tests/app/AppFixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

// Prints the first sheet's name and its non-empty cells as {"name": ..., "cells": {"B6": value}}.
const char kDumpScript[] = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
cells = {}
for r in range(sheet.nrows):
    for c in range(sheet.ncols):
        value = sheet.cell_value(r, c)
        if value != '':
            cells[xlrd.colname(c) + str(r + 1)] = value
print(json.dumps({'sheets': book.nsheets, 'name': sheet.name, 'cells': cells}))
)";

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    // Adds an employee through "Add Employee" and the employee dialog.
    static void addEmployee(app::Form1 &form1, const QString &name, const QString &position)
    {
        apptest::withEmployeeDialog(form1, [&](app::Form2 &dialog) {
            dialog.txtName()->setText(name);
            dialog.txtPosition()->setText(position);
            dialog.pushButton(4)->click();
        });
    }

    // Picks the employee, the day and the hours, then "Add Schedule".
    static void addShift(app::Form1 &form1, const QString &name, int day, int hourIn, int hourOut)
    {
        form1.ssTab1()->setCurrentIndex(day);
        apptest::pick(form1, name, QTime(hourIn, 0), QTime(hourOut, 0));
        form1.pushButton(3)->click();
    }

private slots:
    void initTestCase() { apptest::prepareProcess(); }

    void fromStartUpToASavedWorkbook()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("/usr/bin/python3 with xlrd is needed to read the saved workbook");
        apptest::AppFixture fixture;
        testsupport::TestServices &t = fixture.fakes;
        const auto loaded = fixture.load();
        QVERIFY(loaded);
        app::Form1 &form1 = *loaded;
        form1.show();
        form1.txtForAWeek()->setText(QStringLiteral("Week 49"));
        form1.txtDepartment()->setText(QStringLiteral("Kitchen"));

        addEmployee(form1, QStringLiteral("Bob Chen"), QStringLiteral("Waiter"));
        addEmployee(form1, QStringLiteral("Ann Baker"), QStringLiteral("Cook"));
        QCOMPARE(form1.cboName()->count(), 2);
        addShift(form1, QStringLiteral("Ann Baker"), 0, 7, 9);
        addShift(form1, QStringLiteral("Bob Chen"), 0, 9, 15);
        QCOMPARE(t.messages.shown.size(), 0);

        form1.pushButton(22)->click();
        QCOMPARE(t.messages.errorReports().size(), 0);
        preview::Form3 *form3 = form1.templateRun().form3();
        QVERIFY(form3);
        QVERIFY(form3->isVisible());
        QVERIFY(form1.isHidden());
        QVERIFY(form3->sourceWidth() > 0);
        QVERIFY(!QFile::exists(t.environment.tempFolder() + QStringLiteral("/temp.bmp")));

        QTemporaryDir documents;
        const QString target = documents.filePath(QStringLiteral("week 49.xls"));
        t.fileDialogs.setNextFileName(target);
        form3->PushButton6->click();
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("Done.")});
        QVERIFY(QFile::exists(target));

        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kDumpScript), target});
        QVERIFY(reader.waitForFinished(60000));
        QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
        const QJsonObject dump = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        QCOMPARE(dump.value(QStringLiteral("sheets")).toInt(), 1);
        QCOMPARE(dump.value(QStringLiteral("name")).toString(), QStringLiteral("Shift Schedule"));
        const QJsonObject cells = dump.value(QStringLiteral("cells")).toObject();
        const auto text = [&](const char *cell) { return cells.value(QLatin1String(cell)).toString(); };
        // Monday's axis runs from 7:00 AM (C) to 3:00 PM (K); names in name order. Tuesday
        // has no shifts: both are sick.
        for (const auto &[cell, shown] :
             {std::pair{"B1", "Shift Schedule"}, {"L1", "Week 49"}, {"L2", "Kitchen"}, {"B4", "Monday"},
              {"B6", "Ann Baker"}, {"B7", "Bob Chen"}, {"L5", "Sick?"}, {"M5", "TOTAL"}, {"B8", "Tuesday"},
              {"L10", "Sick"}, {"L11", "Sick"}})
            QCOMPARE(text(cell), QString::fromLatin1(shown));
        for (const char *cell : {"C6", "D6", "E6"})
            QCOMPARE(text(cell), QStringLiteral("Cook"));
        for (const char *cell : {"F6", "C7", "D7", "L6", "L7"})
            QVERIFY2(!cells.contains(QLatin1String(cell)), cell);
        for (const char *cell : {"E7", "F7", "G7", "H7", "I7", "J7", "K7"})
            QCOMPARE(text(cell), QStringLiteral("Waiter"));
        QCOMPARE(cells.value(QStringLiteral("M6")).toDouble(), 1.0);
        QCOMPARE(cells.value(QStringLiteral("M7")).toDouble(), 1.0);
        QCOMPARE(cells.value(QStringLiteral("M10")).toDouble(), 0.0);

        // Closing the preview removes the run's workbook and ends the program.
        const QString workbook = form3->mExcelFile;
        QVERIFY(QFile::exists(workbook));
        QSignalSpy ended(form3, &preview::Form3::programEnded);
        form3->close();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!QFile::exists(workbook));
        QVERIFY(QFile::exists(target));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
