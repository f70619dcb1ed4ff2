/*
 * Tests the error trap, which runs numbered statements one at a time. When a statement throws, the
 * trap shows the error in an OK warning box, counts the failure and returns false, and the next
 * statement still runs. errorReportText builds the report text from the message, the procedure and
 * the line number.
 */
#include "platform/ErrorTrap.h"
#include "tests/support/FakeServices.h"

#include <QTest>

using platform::ErrorTrap;

class TestErrorTrap : public QObject {
    Q_OBJECT

private slots:
    void reportTextIsBuiltInOrder()
    {
        const QString text = platform::errorReportText(QStringLiteral("Type mismatch"),
                                                       QStringLiteral("Form1.PushButton3_Click"), 104);
        // The message comes first, then CR LF and the place with its line number, then two bare
        // CRs before the request for a screenshot.
        QCOMPARE(text, QStringLiteral("Type mismatch\r\nin Tarnwick11/7/2013.Form1.PushButton3_Click at line 104"
                                      "\r\rPlease email screenshot of this message to ")
                           + platform::kSupportAddress);
    }

    void failingStatementIsReportedAndTheNextRuns()
    {
        testsupport::ScriptedMessageBoxes boxes;
        ErrorTrap trap(boxes, QStringLiteral("Form1.Form_Load"));
        QStringList ran;
        QVERIFY(trap(100, [&] { ran << "100"; }));
        QVERIFY(!trap(101, [&] { throw platform::Error(QStringLiteral("Object required")); }));
        // A plain std::exception is reported as well, with its what() text as the message.
        QVERIFY(!trap(102, [&] { throw std::runtime_error("plain failure"); }));
        QVERIFY(trap(103, [&] { ran << "103"; }));

        QCOMPARE(ran, QStringList({"100", "103"}));
        // Only the two throwing statements count as failures.
        QCOMPARE(trap.failures(), 2);
        const auto reports = boxes.errorReports();
        QCOMPARE(reports.size(), 2);
        QVERIFY(reports[0].text.startsWith(QStringLiteral("Object required\r\nin Tarnwick11/7/2013.Form1.Form_Load at line 101")));
        QVERIFY(reports[1].text.startsWith(QStringLiteral("plain failure\r\n")));
        QVERIFY(reports[1].text.contains(QStringLiteral("at line 102\r\r")));
        QCOMPARE(reports[0].icon, platform::MessageIcon::Warning);
        QCOMPARE(reports[0].buttons, platform::MessageButtons::Ok);
    }
};

QTEST_GUILESS_MAIN(TestErrorTrap)
#include "tst_errortrap.moc"
