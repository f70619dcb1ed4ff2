// The weekly schedule sheet: a title block, then one block per weekday with its
// time axis, one row per employee, the shift marks, "Sick" and the day's count.

#include "report/EmployeeShiftSchedule.h"
#include "report/ShiftFills.h"

#include "platform/ErrorTrap.h"
#include "platform/TimeText.h"
#include "store/ShiftDatabase.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace report {

namespace {

using platform::db::Recordset;
using platform::db::Value;

constexpr int kSecondsPerDay = 24 * 60 * 60;
constexpr int kOneMinute = 60;
constexpr int kDefaultEarliest = 7 * 60 * 60; // "7:00:00 AM"
constexpr int kDefaultLatest = 15 * 60 * 60;  // "3:00:00 PM"
constexpr int kFirstAxisColumn = 3;           // C

constexpr int kWhite = 2;
constexpr int kGrey = 15;
constexpr int kDarkGrey = 16;
constexpr int kBorderGrey = 48;

// Times are kept as seconds since midnight and never wrap: a walk ends at the
// next midnight instead of starting the day again, so a shift that ends just
// before midnight never marks the 12:00 AM column at the start of the axis.
int secondsOf(QTime time) { return time.msecsSinceStartOfDay() / 1000; }
bool timeWalkGoesOn(int slot, int last) { return slot <= last + kOneMinute && slot < kSecondsPerDay; }

struct AxisCell {
    std::optional<int> seconds; // its time value
    QString text;               // what it displays
};

// A cell's time value (a fraction of a day) as seconds; none for other values.
std::optional<int> timeValueSeconds(const QVariant &value)
{
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    return static_cast<int>(std::llround(value.toDouble() * kSecondsPerDay));
}

// The platform's standard text of a time-of-day value ("7:00:00 AM").
QString timeText(int seconds)
{
    return platform::longTimeText(QTime(0, 0).addSecs(seconds));
}

// Ranges as the sheet is given them: "C5:M7", a single cell as "C5:C5", rows
// as "5:12" and columns as "C:C".
QString span(const QString &firstColumn, int firstRow, const QString &lastColumn, int lastRow)
{
    return firstColumn + QString::number(firstRow) + QLatin1Char(':') + lastColumn + QString::number(lastRow);
}
QString cell(const QString &column, int row) { return span(column, row, column, row); }
QString rows(int first, int last) { return QString::number(first) + QLatin1Char(':') + QString::number(last); }
QString columns(const QString &column) { return column + QLatin1Char(':') + column; }

const QString kB = QStringLiteral("B");
const QString kC = QStringLiteral("C");

// The text of a field that must hold a value; Null cannot become text.
QString requiredText(const Value &value)
{
    if (value.isNull())
        throw platform::Error(QStringLiteral("Invalid use of Null"));
    return value.toString();
}

// Opens the recordset on a one-row statement (S9, S10) and returns the first
// `count` values of its row, Null when there is none; closes it again. A
// recordset that did not open is not read: its failure was reported once.
std::vector<Value> firstRow(platform::ErrorTrap &trap, int line, Recordset &recordset, platform::db::Connection &db,
                            const platform::db::Statement &statement, int count = 1)
{
    std::vector<Value> values(static_cast<std::size_t>(count));
    const bool opened = trap(line, [&] { recordset.Open(statement, db); });
    if (opened) {
        trap(line + 1, [&] {
            if (recordset.EOF_())
                return;
            for (int column = 0; column < count; ++column)
                values[static_cast<std::size_t>(column)] = recordset.Fields(column);
        });
    }
    trap(line + 2, [&] {
        if (recordset.state() != platform::db::adStateClosed)
            recordset.Close();
    });
    return values;
}

// A shift whose time out is earlier than its time in runs past midnight; on the
// sheet of its own day it runs to the end of the day. Equal times are one step.
int shiftEnd(int timeIn, int timeOut) { return timeOut < timeIn ? kSecondsPerDay : timeOut; }

// The latest time of the axis (earliest plus whole steps) not after timeIn.
int gridStart(int timeIn, int earliest, int step)
{
    return timeIn < earliest ? timeIn : timeIn - (timeIn - earliest) % step;
}

// One step of a walk over a recordset: false at its end, and also when the
// end-of-file test itself fails, so a broken walk ends after its report.
bool walkGoesOn(platform::ErrorTrap &trap, int line, bool opened, const Recordset &recordset)
{
    bool atEnd = true;
    return opened && trap(line, [&] { atEnd = recordset.EOF_(); }) && !atEnd;
}

} // namespace

int EmployeeShiftSchedule::intervalSeconds() const
{
    if (m_inputs.hourly())
        return 60 * 60;
    if (m_inputs.halfHour())
        return 30 * 60;
    if (m_inputs.quarterHour())
        return 15 * 60;
    // The main window always keeps one option selected; should none be, the
    // axis walks by the hour rather than standing still.
    return 60 * 60;
}

void EmployeeShiftSchedule::GenerateReport(int /*unused*/)
{
    platform::ErrorTrap trap(m_messages, QStringLiteral("EmployeeShiftSchedule.GenerateReport"));
    // The days off of a dated week, read before the statements below are kept.
    QHash<std::pair<qint64, int>, QString> timeOff;
    trap(170, [&] { timeOff = m_inputs.timeOffTexts(); });
    // The run opens the same few statements for every day and employee.
    const platform::db::KeptStatements keptStatements(m_db);
    Recordset employeeList;
    Recordset dayRecordset;
    const auto letter = [this](int column) { return ColumnNumberToLetter(m_messages, column); };

    // Sheet preparation.
    trap(100, [&] { m_globals.app().Cells().Select(); });
    trap(101, [&] { m_globals.app().Cells().Clear(); });
    trap(102, [&] { m_globals.app().Selection().Font().setName(QStringLiteral("Century Gothic")); });
    trap(103, [&] { m_globals.app().Selection().Font().setSize(8); });
    trap(104, [&] { SetColumnWidth(QStringLiteral("A:A"), 1); });
    trap(105, [&] { SetColumnWidth(QStringLiteral("B:B"), 14); });
    trap(106, [&] { SetRowHeight(QStringLiteral("1:1"), 29.25); });
    trap(107, [&] { SetRowHeight(QStringLiteral("2:2"), 13.5); });
    trap(108, [&] { SetRowHeight(QStringLiteral("3:3"), 12); });
    trap(109, [&] { SetRowHeight(QStringLiteral("4:4"), 5); });
    trap(110, [&] { WriteCell(QStringLiteral("B1:F2"), QStringLiteral("Shift Schedule"), true); });
    trap(111, [&] { SetFont(QStringLiteral("bold"), 24, excel::xlColorIndexAutomatic); });
    trap(112, [&] { WriteCell(QStringLiteral("K1:K1"), QStringLiteral("For the Week of:"), true); });
    trap(113, [&] { SetFontAlignment(excel::xlRight); });
    trap(114, [&] { WriteCell(QStringLiteral("K2:K2"), QStringLiteral("Department Name:"), true); });
    trap(115, [&] { SetFontAlignment(excel::xlRight); });
    trap(116, [&] { WriteCell(QStringLiteral("L1:M1"), m_inputs.weekText(), true); });
    trap(117, [&] { SetAlignment(true, false, true); });
    trap(118, [&] { DrawBorder0(QStringLiteral("L1:L1"), false, false, false, false, true, false, kBorderGrey); });
    trap(119, [&] { WriteCell(QStringLiteral("L2:M2"), m_inputs.departmentText(), true); });
    trap(120, [&] { SetAlignment(true, false, true); });
    trap(121, [&] { DrawBorder0(QStringLiteral("L2:L2"), false, false, false, false, true, false, kBorderGrey); });

    int row = 5;
    int widestColumn = 0;

    for (int day = 1; day <= store::kDays; ++day) {
        const int dayIndex = day - 1;
        const QString label = store::dayName(dayIndex);

        trap(122, [&] { WriteCell(span(kB, row - 1, kB, row), label, true); });
        trap(123, [&] { SetFont(QStringLiteral("bold"), 12, kDarkGrey); });

        // The day's span; a day without shifts reads Null and keeps 7 AM to 3 PM.
        // A shift past midnight makes the day run to its end.
        const Value earliestValue = firstRow(trap, 124, dayRecordset, m_db, store::sql::S9(dayIndex)).front();
        const std::vector<Value> latestRow = firstRow(trap, 127, dayRecordset, m_db, store::sql::S10(dayIndex), 2);
        int earliest = kDefaultEarliest;
        int latest = kDefaultLatest;
        trap(130, [&] {
            if (!earliestValue.isNull())
                earliest = secondsOf(earliestValue.toTime());
        });
        trap(131, [&] {
            if (!latestRow[1].isNull() && latestRow[1].toInt() != 0)
                latest = kSecondsPerDay;
            else if (!latestRow[0].isNull())
                latest = secondsOf(latestRow[0].toTime());
        });

        // Time axis from column C: every step up to one minute past the latest time.
        const int headerRow = row;
        int slot = earliest;
        int column = kFirstAxisColumn;
        while (timeWalkGoesOn(slot, latest)) {
            QString letters;
            trap(132, [&] {
                letters = letter(column);
                SetColumnWidth(columns(letters), 10.5);
            });
            trap(133, [&] { WriteCell(cell(letters, row), timeText(slot), true); });
            trap(134, [&] { SetFont(QStringLiteral("General"), 9, kDarkGrey); });
            slot += intervalSeconds();
            ++column;
        }

        // "Sick?" and "TOTAL" follow the axis; only an axis wider than every
        // earlier day's sets their widths and the narrow edge column after them.
        const int sickColumn = column;
        const int totalColumn = column + 1;
        const bool widest = column > widestColumn;
        if (widest)
            widestColumn = column;
        trap(135, [&] { WriteCell(cell(letter(sickColumn), row), QStringLiteral("Sick?"), true); });
        trap(136, [&] { SetFont(QStringLiteral("General"), 9, kDarkGrey); });
        if (widest) {
            trap(137, [&] { SetColumnWidth(columns(letter(sickColumn)), 7.43); });
        }
        ++column;
        trap(138, [&] { WriteCell(cell(letter(totalColumn), row), QStringLiteral("TOTAL"), true); });
        trap(139, [&] { SetFont(QStringLiteral("General"), 9, kDarkGrey); });
        if (widest) {
            trap(140, [&] { SetColumnWidth(columns(letter(totalColumn)), 6.14); });
            ++column;
            trap(141, [&] { SetColumnWidth(columns(letter(column)), 0.75); });
        }

        // The marks compare the axis cells' time values with the shift's times
        // rather than the cells' text with a time text, so the marked cells do
        // not depend on the locale's time format. An axis cell that the sheet
        // did not take as a time (a locale whose time text it does not read)
        // is matched by its displayed text, as typed. The axis row does not
        // change while the day's employees are written, so it is read once.
        std::vector<AxisCell> axis;
        trap(142, [&] {
            for (int k = kFirstAxisColumn; k < sickColumn; ++k) {
                const excel::Range header = m_globals.app().ActiveSheet().Cells(headerRow, k);
                axis.push_back({timeValueSeconds(header.Value2()), header.Text().trimmed()});
            }
        });
        const auto axisColumn = [&](int seconds) -> int {
            std::optional<QString> text; // only made when a header needs it
            for (std::size_t i = 0; i < axis.size(); ++i) {
                const AxisCell &header = axis[i];
                bool equal = false;
                if (header.seconds) {
                    equal = *header.seconds == seconds;
                } else {
                    if (!text)
                        text = timeText(seconds).trimmed();
                    equal = header.text == *text;
                }
                if (equal)
                    return kFirstAxisColumn + static_cast<int>(i);
            }
            return 0;
        };

        // The roster, in name order.
        trap(143, [&] { employeeList.setCursorLocation(platform::db::adUseClient); });
        const bool rosterOpen = trap(144, [&] { employeeList.Open(store::sql::S11(), m_db); });
        bool rosterHasRows = false;
        if (rosterOpen)
            trap(145, [&] { rosterHasRows = !employeeList.EOF_(); });
        if (rosterHasRows) {
            qint64 count = 0;
            trap(146, [&] { count = employeeList.RecordCount(); });
            const int lastRow = row + static_cast<int>(count);
            QString total;
            trap(147, [&] { total = letter(totalColumn); });
            // Flags: inside horizontal, left, right, top, bottom, inside vertical.
            trap(148, [&] { DrawBorder0(cell(kB, row), true, false, false, false, true, false, kBorderGrey); });
            trap(149, [&] {
                DrawBorder0(span(kB, row + 1, kB, lastRow), true, false, true, false, true, false, kBorderGrey);
            });
            trap(150, [&] {
                DrawBorder0(span(kC, row, total, lastRow), true, true, true, false, true, true, kBorderGrey);
            });
            trap(151, [&] { SetRowHeight(rows(row, lastRow), 13); });
            trap(152, [&] { FillInterior(span(total, row + 1, total, lastRow), kGrey); });
        }

        ++row;
        int employeeIndex = 0;
        while (walkGoesOn(trap, 153, rosterOpen, employeeList)) {
            trap(154, [&] {
                WriteCell(cell(kB, row), requiredText(employeeList.Fields(QStringLiteral("fldName"))), true);
            });
            const bool shiftsOpen = trap(155, [&] {
                const qint64 employeeId = employeeList.Fields(QStringLiteral("fldid")).toInt();
                dayRecordset.Open(store::sql::S12(dayIndex, employeeId), m_db);
            });
            int shiftCount = 0;
            while (walkGoesOn(trap, 156, shiftsOpen, dayRecordset)) {
                // A shift whose times cannot be read is reported once and marks
                // nothing; it still counts.
                std::optional<int> timeIn, timeOut;
                trap(157, [&] {
                    timeIn = secondsOf(dayRecordset.Fields(QStringLiteral("fldtimein")).toTime());
                    timeOut = secondsOf(dayRecordset.Fields(QStringLiteral("fldtimeout")).toTime());
                });
                // A shift is drawn on every axis column from its start to its end,
                // both included; a start off the axis grid (9:15 on an hourly axis)
                // starts at the latest axis time before it, so every shift shows.
                const int end = timeIn && timeOut ? shiftEnd(*timeIn, *timeOut) : 0;
                const int first = timeIn ? gridStart(*timeIn, earliest, intervalSeconds()) : 0;
                for (int shiftSlot = first; timeIn && timeOut && timeWalkGoesOn(shiftSlot, end);
                     shiftSlot += intervalSeconds()) {
                    const int k = axisColumn(shiftSlot);
                    if (k == 0)
                        continue;
                    const QString target = cell(letter(k), row);
                    trap(158, [&] {
                        WriteCell(target, requiredText(dayRecordset.Fields(QStringLiteral("fldPosition"))), true);
                    });
                    trap(159, [&] { FillInterior(target, shiftFill(employeeIndex)); });
                    if (isDarkFill(shiftFill(employeeIndex)))
                        trap(160, [&] { m_globals.app().Selection().Font().setColorIndex(kWhite); });
                }
                ++shiftCount;
                if (!trap(161, [&] { dayRecordset.MoveNext(); }))
                    break;
            }
            if (shiftCount == 0) {
                trap(162, [&] {
                    const qint64 employeeId = employeeList.Fields(QStringLiteral("fldid")).toInt();
                    WriteCell(cell(letter(sickColumn), row),
                              timeOff.value({employeeId, dayIndex}, QStringLiteral("Sick")), true);
                });
                trap(163, [&] { FillInterior(span(kC, row, letter(sickColumn), row), kGrey); });
            }
            trap(164, [&] { WriteCell(cell(letter(totalColumn), row), QString::number(shiftCount), true); });
            trap(165, [&] {
                if (dayRecordset.state() != platform::db::adStateClosed)
                    dayRecordset.Close();
            });
            const bool moved = trap(166, [&] { employeeList.MoveNext(); });
            ++employeeIndex;
            ++row;
            if (!moved)
                break;
        }

        trap(167, [&] { SetRowHeight(rows(row, row), 12); });
        ++row;
        trap(168, [&] { SetRowHeight(rows(row, row), 5); });
        trap(169, [&] {
            if (employeeList.state() != platform::db::adStateClosed)
                employeeList.Close();
        });
    }

    PrinterSetup0();
}

} // namespace report
