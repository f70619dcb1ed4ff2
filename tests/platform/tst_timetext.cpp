/*
 * Tests the program's time texts: the twelve-hour list form with two-digit hours, the storage
 * form, and a long form in the locale's own layout. parseTimeText reads all of these back. It also
 * accepts lower-case designators and 24-hour input, and returns an empty optional for anything
 * else. Every quarter-hour list entry must read back as the same time.
 */
#include "platform/TimeText.h"

#include <QTest>

#include <utility>

class TestTimeText : public QObject {
    Q_OBJECT

private slots:
    void listTextUsesTwoDigitTwelveHourClock()
    {
        // Hour 0 shows as 12 AM and hour 12 as 12 PM; hours below ten keep their leading zero.
        for (const auto &[time, text] : {std::pair{QTime(0, 0), "12:00:00 AM"}, {QTime(12, 0), "12:00:00 PM"},
                                         {QTime(7, 5), "07:05:00 AM"}, {QTime(23, 45), "11:45:00 PM"}})
            QCOMPARE(platform::timeListText(time), QString::fromLatin1(text));
    }

    void parsesEveryFormTheProgramWritesOrAccepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("list midnight") << "12:00:00 AM" << QTime(0, 0);
        QTest::newRow("list noon") << "12:00:00 PM" << QTime(12, 0);
        QTest::newRow("list quarter") << "09:15:00 AM" << QTime(9, 15);
        // A one-digit hour is accepted as well as the padded list form.
        QTest::newRow("long form") << "7:00:00 PM" << QTime(19, 0);
        QTest::newRow("lower case") << "7:30 pm" << QTime(19, 30);
        QTest::newRow("24-hour") << "19:00" << QTime(19, 0);
        QTest::newRow("storage") << "06:45:30" << QTime(6, 45, 30);
    }
    void parsesEveryFormTheProgramWritesOrAccepts()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        QCOMPARE(platform::parseTimeText(text), std::optional<QTime>(expected));
    }

    void roundTripsEveryListEntry()
    {
        // The loop has no condition because addSecs wraps past midnight back to 00:00. The break
        // at 23:45 ends it after all 96 quarter hours.
        for (QTime t(0, 0);; t = t.addSecs(15 * 60)) {
            QCOMPARE(platform::parseTimeText(platform::timeListText(t)), std::optional<QTime>(t));
            QCOMPARE(platform::parseTimeText(platform::storageTimeText(t)), std::optional<QTime>(t));
            if (t == QTime(23, 45))
                break;
        }
    }

    void rejectsWhatIsNoTimeOfDay()
    {
        // 13:00 PM and 0:30 AM give a designator with an hour outside 1 to 12. 7 has no minutes,
        // 7:60 has too many, and XM is no designator.
        for (const char *text : {"", "noon", "25:00", "13:00 PM", "0:30 AM", "7:60", "7", "07:00:00 XM"})
            QVERIFY2(!platform::parseTimeText(QString::fromLatin1(text)), text);
    }

    void longTimeHasNoZoneSuffix()
    {
        const QString text = platform::longTimeText(QTime(7, 0));
        QVERIFY(text.contains(QLatin1String("7:00:00")));
        QVERIFY(!text.contains(QLatin1String("UTC")));
        // The long form must also read back as the same time.
        QCOMPARE(platform::parseTimeText(text), std::optional<QTime>(QTime(7, 0)));
    }

    // Every locale's own long form, without the zone, and with a designator Qt
    // knows where the locale names a day period ("B").
    void longTimeInEveryLocalesOwnForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("morning");
        QTest::addColumn<QString>("afternoon");
        QTest::newRow("en_US") << "en_US" << "9:05:00 AM" << "2:30:00 PM";
        QTest::newRow("zh_TW day period") << "zh_TW" << "上午9:05:00" << "下午2:30:00";
        QTest::newRow("zh_HK") << "zh_HK" << "上午9:05:00" << "下午2:30:00";
        QTest::newRow("zh_CN zone first") << "zh_CN" << "09:05:00" << "14:30:00";
        QTest::newRow("es_ES bracketed zone") << "es_ES" << "9:05:00" << "14:30:00";
        QTest::newRow("ko_KR") << "ko_KR" << "오전 9시 5분 0초" << "오후 2시 30분 0초";
    }

    void longTimeInEveryLocalesOwnForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, morning);
        QFETCH(QString, afternoon);
        // A morning and an afternoon time are both checked, so each locale's designator or 24-hour
        // hour is seen.
        QCOMPARE(platform::longTimeText(QTime(9, 5), QLocale(locale)), morning);
        QCOMPARE(platform::longTimeText(QTime(14, 30), QLocale(locale)), afternoon);
    }
};

QTEST_GUILESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
