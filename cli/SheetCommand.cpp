// "shiftsched sheet": the weekly schedule workbook without the windows. It runs
// the same session steps, builder and save as "Start Creating Template", and can
// draw the picture of the saved file as the preview would show it.

#include "cli/Commands.h"
#include "store/Ranges.h"

#include "platform/ErrorTrap.h"
#include "platform/PictureFile.h"
#include "planstore/SavedWeeks.h"
#include "planstore/TimeOff.h"
#include "platform/TerminalText.h"
#include "planning/Week.h"
#include "platform/spreadsheet/Excel.h"
#include "platform/spreadsheet/WorkbookFile.h"
#include "platform/xls/Biff.h"
#include "report/Excel1.h"
#include "report/EmployeeShiftSchedule.h"
#include "report/Globals.h"
#include "report/ReportInputs.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace app::cli {

namespace {

using planning::Interval;

class CommandInputs final : public report::ReportInputs {
public:
    CommandInputs(QString week, QString department, Interval interval,
                  QHash<std::pair<qint64, int>, QString> timeOff)
        : m_week(std::move(week)), m_department(std::move(department)), m_interval(interval),
          m_timeOff(std::move(timeOff))
    {
    }
    QString weekText() const override { return m_week; }
    QString departmentText() const override { return m_department; }
    bool hourly() const override { return m_interval == Interval::Hourly; }
    bool halfHour() const override { return m_interval == Interval::HalfHour; }
    bool quarterHour() const override { return m_interval == Interval::QuarterHour; }
    QHash<std::pair<qint64, int>, QString> timeOffTexts() const override { return m_timeOff; }

private:
    QString m_week, m_department;
    Interval m_interval;
    QHash<std::pair<qint64, int>, QString> m_timeOff;
};

// Every box the run would show goes to stderr in full; any of them fails the run.
class PrintingMessageBoxes final : public platform::MessageBoxes {
public:
    platform::MessageAnswer show(const platform::MessageRequest &request) override
    {
        ++m_shown;
        QString text = request.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        printError(request.title.trimmed() + QStringLiteral(": ") + text);
        return request.buttons == platform::MessageButtons::YesNo ? platform::MessageAnswer::No
                                                                  : platform::MessageAnswer::Ok;
    }
    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};

// A file that cannot be written is the command's one-line answer (Refused), not
// an error report; the first such failure is kept.
struct FileFailure {
    QString text;

    // Runs write; false when it raised TargetError.
    template <class Write>
    bool operator()(Write &&write)
    {
        try {
            write();
            return true;
        } catch (const platform::TargetError &error) {
            if (text.isEmpty())
                text = error.description();
            return false;
        }
    }
};

// Builds the workbook on a new session and saves it to path, unless the build
// reported an error; true when it was saved.
bool saveSchedule(report::EmployeeShiftSchedule &builder, report::Globals &globals, PrintingMessageBoxes &messages,
                  FileFailure &files, const QString &path)
{
    platform::ErrorTrap trap(messages, QStringLiteral("SheetCommand.saveSchedule"));
    builder.LoadExcel();
    if (!globals.excelApp)
        return false; // LoadExcel has reported why

    excel::Application &app = *globals.excelApp;
    trap(100, [&] {
        app.setVisible(false);
        app.setScreenUpdating(false);
        app.setDisplayAlerts(false);
        app.setEnableEvents(false);
    });
    const bool added = trap(101, [&] { globals.reportBook = app.Workbooks().Add(); });
    trap(102, [&] {
        while (app.Sheets().count() > 1)
            app.Sheets().Item(2).Delete();
        app.Sheets().Item(app.Sheets().count()).setName(QStringLiteral("Shift Schedule"));
    });
    if (added)
        builder.GenerateReport(1);
    trap(103, [&] {
        app.Sheets().Item(1).Select();
        app.Range(QStringLiteral("B6")).Select();
        app.setScreenUpdating(true);
    });
    // A workbook the build reported errors about replaces nothing.
    bool saved = false;
    if (added && messages.shown() == 0)
        trap(104, [&] { saved = files([&] { excel::saveWorkbookFile(globals.reportBook->model(), path); }); });
    trap(105, [&] {
        if (globals.reportBook)
            globals.reportBook->Close();
    });
    trap(106, [&] { app.Quit(); });
    builder.ReleaseExcel();
    return saved;
}

// Opens the saved file in a second instance and writes the picture of its used
// range, in the format the file name's extension names.
void savePicture(platform::MessageBoxes &messages, FileFailure &files, const QString &workbookPath,
                 const QString &picturePath)
{
    platform::ErrorTrap trap(messages, QStringLiteral("SheetCommand.savePicture"));
    std::shared_ptr<excel::Application> snapshot;
    std::optional<excel::Workbook> book;
    trap(100, [&] {
        snapshot = preview::OpenWorkbookInNewExcel(workbookPath);
        book = snapshot->Workbooks().Item(snapshot->Workbooks().count());
    });
    if (book) {
        trap(101, [&] {
            const xls::Workbook &model = book->model();
            const excel::Range used = book->ActiveSheet().UsedRange();
            const bool bmp = QFileInfo(picturePath).suffix().toLower() == QLatin1String("bmp");
            files([&] {
                platform::saveThrough(picturePath, platform::TargetFile::Replace, [&](QIODevice &device) {
                    excel::writeRangePicture(model, model.sheets.at(model.activeSheet), used.address(), device,
                                             bmp ? excel::PictureFormat::Bmp : excel::PictureFormat::Png);
                });
            });
        });
        trap(102, [&] { book->Close(); });
    }
    if (snapshot)
        trap(103, [&] { snapshot->Quit(); });
}

// The page of the saved workbook's sheet as a PDF, from a second instance as the picture is.
void savePdf(platform::MessageBoxes &messages, FileFailure &files, const QString &workbookPath, const QString &pdfPath,
             bool perDay)
{
    platform::ErrorTrap trap(messages, QStringLiteral("SheetCommand.savePdf"));
    trap(100, [&] {
        files([&] {
            preview::WithWorkbookInNewExcel(
                workbookPath, [&](excel::Workbook &workbook) { preview::SaveActiveSheetPdf(workbook, pdfPath, {}, perDay); });
        });
    });
}

} // namespace

int sheetCommand(const CommandArguments &arguments)
{
    excel::registerEngine();

    if (!arguments.positional().isEmpty())
        return arguments.badArguments(QStringLiteral("Unexpected argument: ")
                                      + platform::quotedField(arguments.positional().first()));
    const QString outPath = arguments.value(QStringLiteral("out"));
    const QString pdfPath = arguments.value(QStringLiteral("pdf"));
    if (outPath.isEmpty() && pdfPath.isEmpty())
        return arguments.badArguments(QStringLiteral("--out FILE.xls or --pdf FILE.pdf is required."));
    if (arguments.isSet(QStringLiteral("out")) && QFileInfo(outPath).suffix().toLower() != QLatin1String("xls"))
        return arguments.badArguments(QStringLiteral("--out must name a .xls file."));
    if (arguments.isSet(QStringLiteral("pdf")) && QFileInfo(pdfPath).suffix().toLower() != QLatin1String("pdf"))
        return arguments.badArguments(QStringLiteral("--pdf must name a .pdf file."));
    const QString picturePath = arguments.value(QStringLiteral("picture"));
    if (arguments.isSet(QStringLiteral("picture"))) {
        const QString suffix = QFileInfo(picturePath).suffix().toLower();
        if (suffix != QLatin1String("png") && suffix != QLatin1String("bmp"))
            return arguments.badArguments(QStringLiteral("--picture must name a .png or .bmp file."));
    }
    const auto step = planning::intervalFromWord(arguments.value(QStringLiteral("interval")));
    if (!step)
        return arguments.badArguments(QStringLiteral("Unknown interval: ")
                                          + platform::quotedField(arguments.value(QStringLiteral("interval"))));

    for (const auto &[option, what] : {std::pair{"week", "week text"}, std::pair{"department", "department"}}) {
        if (const QString tooLong = store::textTooLong(QLatin1String(what), arguments.value(QLatin1String(option)));
            !tooLong.isEmpty()) {
            printError(tooLong);
            return Refused;
        }
    }

    // A target that would be refused at the end is refused before any work.
    for (const QString &target : {outPath, picturePath, pdfPath}) {
        try {
            if (!target.isEmpty())
                platform::checkReplaceable(QFileInfo(target).absoluteFilePath());
        } catch (const platform::TargetError &error) {
            printError(QStringLiteral("shiftsched: ") + error.description());
            return Refused;
        }
    }

    // The run's files (and the toolkit's) live in the temporary folder: one that
    // is missing is said before anything is made elsewhere.
    try {
        platform::temporaryFolder();
    } catch (const platform::Error &error) {
        printError(QStringLiteral("shiftsched: ") + error.description());
        return Refused;
    }

    platform::db::Connection connection;
    if (const int opened = openDatabase(arguments.folder(), connection); opened != Done)
        return opened;

    // A saved week heads its sheet with its own texts and interval unless others are given.
    std::optional<planning::SavedWeek> saved;
    FileFailure files;
    PrintingMessageBoxes messages;
    QStringList written;
    const auto build = [&](platform::db::Connection &db) {
        const platform::SystemClock clock;
        const auto given = [&](const char *option) { return arguments.isSet(QLatin1String(option)); };
        const QString weekText = given("week") ? arguments.value(QStringLiteral("week"))
                                 : saved      ? saved->settings.weekText
                                              : QLocale::system().toString(clock.today(), QLocale::ShortFormat);
        const QString department = given("department") || !saved ? arguments.value(QStringLiteral("department"))
                                                                  : saved->settings.department;
        const CommandInputs inputs(weekText, department, given("interval") || !saved ? *step : saved->settings.interval,
                                   planning::workingWeekTimeOff(db));

        report::Globals globals;
        report::EmployeeShiftSchedule builder(globals, db, inputs, messages);
        std::optional<QTemporaryDir> scratch; // holds the workbook when only the PDF is asked for
        if (outPath.isEmpty()) {
            try {
                const QString temp = platform::temporaryFolder();
                if (!scratch.emplace(temp + QStringLiteral("/shiftsched-XXXXXX")).isValid())
                    throw platform::Error(QStringLiteral("cannot make a folder for the workbook in %1: %2")
                                              .arg(temp, scratch->errorString()));
            } catch (const platform::Error &error) {
                printError(QStringLiteral("shiftsched: ") + error.description());
                return int(Refused);
            }
        }
        const QString workbookPath = scratch ? scratch->filePath(QStringLiteral("Shift Schedule.xls"))
                                             : QFileInfo(outPath).absoluteFilePath();
        const bool built = saveSchedule(builder, globals, messages, files, workbookPath);
        db.Close();
        // Pictures and pages are only ever drawn from the workbook this run wrote.
        if (built && !outPath.isEmpty())
            written << workbookPath;
        if (built && arguments.isSet(QStringLiteral("picture"))) {
            written << QFileInfo(picturePath).absoluteFilePath();
            savePicture(messages, files, workbookPath, written.last());
        }
        if (built && arguments.isSet(QStringLiteral("pdf"))) {
            written << QFileInfo(pdfPath).absoluteFilePath();
            savePdf(messages, files, workbookPath, written.last(), arguments.isSet(QStringLiteral("page-per-day")));
        }
        return int(Done);
    };
    try {
        if (arguments.isSet(QStringLiteral("week-of"))) {
            if (const auto date = planning::dateFromText(arguments.value(QStringLiteral("week-of"))))
                saved = planning::loadSavedWeek(connection, *date);
        }
        if (const int finished = withWeekOf(arguments, connection, build); finished != Done)
            return finished;
    } catch (const platform::Error &error) {
        printError(QStringLiteral("shiftsched: ") + error.description());
        return DatabaseFailure;
    }

    if (!files.text.isEmpty()) {
        printError(QStringLiteral("shiftsched: ") + files.text);
        return Refused;
    }
    if (messages.shown() > 0)
        return ReportFailure;
    for (const QString &path : written)
        printLine(path);
    return Done;
}

} // namespace app::cli
