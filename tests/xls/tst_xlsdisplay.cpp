// What cells display and how typed input becomes cell values.

#include "platform/xls/Display.h"

#include <QTest>

#include <clocale>

using namespace xls;

namespace {

QString shown(const CellValue &value, std::uint16_t format = kFormatGeneral)
{
    return QString::fromStdString(displayText(value, format));
}

// Gives the time as a day fraction, printed with 17 digits like typed() does, so the two strings
// match exactly: 19:00 is 68400 / 86400.
QString timeOf(int hour, int minute, int second = 0)
{
    return QStringLiteral("time %1").arg((hour * 3600 + minute * 60 + second) / 86400.0, 0, 'g', 17);
}

// Gives "time", "number", "text" or "empty" plus the value; a number counts as a time only when
// parsing gave it kFormatTime.
QString typed(const char *text)
{
    const TypedInput input = parseTypedInput(text);
    if (const auto *number = std::get_if<double>(&input.value))
        return QStringLiteral("%1 %2").arg(input.numberFormat == kFormatTime ? "time" : "number").arg(*number, 0, 'g', 17);
    if (const auto *string = std::get_if<std::string>(&input.value))
        return "text " + QString::fromStdString(*string);
    return QStringLiteral("empty");
}

} // namespace

class TestXlsDisplay : public QObject {
    Q_OBJECT

private slots:
    // Times on the twelve-hour clock; general numbers as a spreadsheet shows them.
    void numbersShowInTheirFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // QTest columns hold int, so the 16-bit format constants are stored as int and cast back
        // in the test.
        const int time = kFormatTime, general = kFormatGeneral;
        QTest::newRow("time morning") << 7.0 / 24 << time << "7:00:00 AM";
        QTest::newRow("time noon") << 0.5 << time << "12:00:00 PM";
        QTest::newRow("time midnight") << 0.0 << time << "12:00:00 AM";
        QTest::newRow("time evening") << (22 * 60 + 15) / 1440.0 << time << "10:15:00 PM";
        // 7:00:59.6 becomes 7:01:00: the display rounds to the nearest second before formatting.
        QTest::newRow("time rounds up a second") << (7 * 3600 + 59.6) / 86400 << time << "7:01:00 AM";
        // 86399.7 seconds rounds to 86400, a whole day, which wraps to midnight.
        QTest::newRow("time rounds into the next day") << 86399.7 / 86400 << time << "12:00:00 AM";
        // The integer part is a date and is dropped; the .25 left over is 6 AM.
        QTest::newRow("time date part ignored") << 45000.25 << time << "6:00:00 AM";
        QTest::newRow("time negative") << -0.25 << time << "########";
        QTest::newRow("general integer") << 1.0 << general << "1";
        QTest::newRow("general large integer") << 1234567.0 << general << "1234567";
        QTest::newRow("general negative zero") << -0.0 << general << "0";
        QTest::newRow("general half") << 0.5 << general << "0.5";
        QTest::newRow("general negative fraction") << -3.25 << general << "-3.25";
        // General shows at most ten significant digits.
        QTest::newRow("general ten digits") << 2.0 / 3 << general << "0.6666666667";
        // 0.1 + 0.2 is 0.30000000000000004 as a double but must show as 0.3.
        QTest::newRow("general binary noise hidden") << 0.1 + 0.2 << general << "0.3";
        // Large and small numbers switch to exponent form, with a sign and two exponent digits.
        QTest::newRow("general huge") << 1.5e20 << general << "1.5E+20";
        QTest::newRow("general tiny") << 1.25e-7 << general << "1.25E-07";
    }
    void numbersShowInTheirFormat()
    {
        QFETCH(double, value);
        QFETCH(int, format);
        QFETCH(QString, expected);
        QCOMPARE(shown(value, std::uint16_t(format)), expected);
    }

    void generalNumbersIgnoreTheLocale()
    {
        // The string setlocale returns may be overwritten by the next call, so it is copied before
        // the locale changes.
        const char *previous = std::setlocale(LC_NUMERIC, nullptr);
        const std::string saved = previous ? previous : "C";
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
            QSKIP("no locale with a decimal comma is installed");
        // Both display and parsing run while the decimal-comma locale is active; they must still
        // use a dot.
        const QString half = shown(0.5, kFormatTime) + shown(2.5);
        const TypedInput input = parseTypedInput("2.5");
        // The locale is restored before any check, because a failing QCOMPARE returns at once and
        // would leave it changed for later tests.
        std::setlocale(LC_NUMERIC, saved.c_str());
        QCOMPARE(half, QStringLiteral("12:00:00 PM2.5"));
        QVERIFY(std::get<double>(input.value) == 2.5);
    }

    void textAndEmptyShowAsTheyAre()
    {
        QCOMPARE(shown(std::string("Cook"), kFormatTime), QStringLiteral("Cook"));
        QCOMPARE(shown(std::monostate{}), QString());
    }

    void typedInputBecomesTimeNumberOrText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("long time") << "7:00:00 AM" << timeOf(7, 0);
        QTest::newRow("list time") << "07:00:00 PM" << timeOf(19, 0);
        QTest::newRow("lower case, no seconds") << "7:00 am" << timeOf(7, 0);
        QTest::newRow("24-hour") << "19:00" << timeOf(19, 0);
        QTest::newRow("24-hour seconds") << "19:00:30" << timeOf(19, 0, 30);
        // Midnight is exactly 0 and noon exactly 0.5.
        QTest::newRow("midnight") << "12:00:00 AM" << "time 0";
        QTest::newRow("noon") << "12:00 PM" << "time 0.5";
        QTest::newRow("hour only with designator") << "7 PM" << timeOf(19, 0);
        QTest::newRow("surrounding blanks") << "  6:45 " << timeOf(6, 45);
        QTest::newRow("integer") << "42" << "number 42";
        QTest::newRow("negative") << "-3.5" << "number -3.5";
        QTest::newRow("exponent") << "1e3" << "number 1000";
        QTest::newRow("blanks around number") << " 12 " << "number 12";
        QTest::newRow("plus sign") << "+7" << "number 7";
        // A leading "=" keeps the input as text, leading blanks included; formulas are never
        // evaluated.
        QTest::newRow("formula stays text") << "=1+1" << "text =1+1";
        QTest::newRow("indented formula stays text") << "  =SUM(A1:A3)" << "text   =SUM(A1:A3)";
        QTest::newRow("hour out of range") << "25:00" << "text 25:00";
        QTest::newRow("minutes out of range") << "7:60" << "text 7:60";
        // Minutes need two digits.
        QTest::newRow("one-digit minutes") << "7:5 AM" << "text 7:5 AM";
        // An AM/PM designator rejects any hour above 12.
        QTest::newRow("thirteen PM") << "13:00 PM" << "text 13:00 PM";
        // Spellings a general number parser might accept (infinity, NaN, hex) stay text.
        QTest::newRow("infinity") << "inf" << "text inf";
        QTest::newRow("not a number") << "nan" << "text nan";
        QTest::newRow("hex") << "0x10" << "text 0x10";
        QTest::newRow("trailing words") << "12 hours" << "text 12 hours";
        QTest::newRow("week text") << "Week 50" << "text Week 50";
        // Empty and blank-only input give no value at all, not empty text.
        QTest::newRow("empty") << "" << "empty";
        QTest::newRow("blank") << "   " << "empty";
    }
    void typedInputBecomesTimeNumberOrText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // parseTypedInput takes a char pointer, so the QString goes through UTF-8 first.
        QCOMPARE(typed(text.toUtf8().constData()), expected);
    }
};

QTEST_GUILESS_MAIN(TestXlsDisplay)
#include "tst_xlsdisplay.moc"
