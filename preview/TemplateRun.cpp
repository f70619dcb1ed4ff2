#include "preview/TemplateRun.h"

#include "platform/ErrorTrap.h"
#include "platform/MousePointer.h"
#include "platform/TargetFile.h"
#include "platform/WindowUtilities.h"
#include "report/Excel1.h"
#include "preview/Form3.h"
#include "report/EmployeeShiftSchedule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace preview {

namespace {

const QString kSheetName = QStringLiteral("Shift Schedule");
const QString kPictureFile = QStringLiteral("temp.bmp");
// How many names the run's picture tries before it reports the last one taken.
constexpr int kPictureNames = 100;

} // namespace

struct TemplateRun::Impl {
    Impl(platform::Services &services, platform::db::Connection &connection, TemplateRunHost &host)
        : services(services), dbConnection(connection), host(host)
    {
    }

    QString reserveWorkbookPath();

    platform::Services &services;
    platform::db::Connection &dbConnection;
    TemplateRunHost &host;
    report::Globals globals;
    std::unique_ptr<Form3> form3;
    QString workbookPath;
};

// Draws "Velmar" + eight digits 1..9 + ".xls" in the temporary folder and creates
// the file exclusively, without following links, so that no existing file is
// ever taken over, not even one that appears between the test and the save: a
// name that cannot be taken (a file, a link, anything under it) leads to a
// completely new draw. Creation failing for another reason (a folder that
// cannot be written) is reported instead of drawing forever.
QString TemplateRun::Impl::reserveWorkbookPath()
{
    constexpr int kMaxDraws = 10000;
    const QString folder = services.environment.tempFolder();
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
        throw platform::Error(QStringLiteral("The temporary folder \"%1\" (TEMP) is missing or cannot be written: "
                                             "set TEMP to a folder of temporary files.")
                                  .arg(folder));
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        QString name = QStringLiteral("Velmar");
        for (int i = 0; i < 8; ++i) {
            const int digit = std::clamp(static_cast<int>(services.random.nextFraction() * 9) + 1, 1, 9);
            name += QString::number(digit);
        }
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".xls");
        try {
            platform::TargetFile placeholder(path, platform::TargetFile::Exclusive);
            placeholder.commit();
            return path;
        } catch (const platform::TargetError &error) {
            if (error.code() != EEXIST)
                throw;
        }
    }
    throw platform::Error(QStringLiteral("No free workbook name was found in \"%1\".").arg(folder));
}

TemplateRun::TemplateRun(platform::Services &services, platform::db::Connection &dbConnection,
                         TemplateRunHost &host)
    : d(std::make_unique<Impl>(services, dbConnection, host))
{
}

TemplateRun::~TemplateRun() = default;

Form3 *TemplateRun::form3() const
{
    return d->form3.get();
}

QString TemplateRun::lastWorkbookPath() const
{
    return d->workbookPath;
}

bool TemplateRun::PushButton22_Click()
{
    platform::ErrorTrap trap(d->services.messages, QStringLiteral("Form1.PushButton22_Click"));
    bool stop = false;
    trap(100, [&] { stop = WarnIfExcelRunning(d->services.messages); });
    if (stop)
        return false;
    bool built = false;
    trap(101, [&] { d->host.setMousePointer(platform::vbHourglass); });
    trap(102, [&] { built = GenerateReport0(1); });
    trap(103, [&] { d->host.setMousePointer(platform::vbDefault); });
    return built && trap.failures() == 0;
}

bool TemplateRun::GenerateReport0(int argument)
{
    platform::ErrorTrap trap(d->services.messages, QStringLiteral("EmployeeShiftSchedule.GenerateReport0"));
    report::Globals &g = d->globals;
    report::EmployeeShiftSchedule builder(g, d->dbConnection, d->host.reportInputs(), d->services.messages);
    const auto reportBook = [&]() -> excel::Workbook & {
        if (!g.reportBook)
            throw platform::objectNotSet();
        return *g.reportBook;
    };
    std::shared_ptr<excel::Application> snapshotApp;
    std::optional<excel::Workbook> snapshotBook;
    const auto snapshot = [&]() -> excel::Application & {
        if (!snapshotApp)
            throw platform::objectNotSet();
        return *snapshotApp;
    };
    const auto snapshotWorkbook = [&]() -> excel::Workbook & {
        if (!snapshotBook)
            throw platform::objectNotSet();
        return *snapshotBook;
    };
    const QString tempFolder = d->services.environment.tempFolder();
    QString picturePath = tempFolder + QLatin1Char('/') + kPictureFile;
    QString path;

    trap(100, [&] { builder.LoadExcel(); });
    trap(101, [&] { g.app().setVisible(false); });
    trap(102, [&] { g.app().setScreenUpdating(false); });
    trap(103, [&] { g.app().setDisplayAlerts(false); });
    trap(104, [&] { g.app().setEnableEvents(false); });
    trap(105, [&] { g.app().setEnableCancelKey(excel::xlDisabled); });
    trap(106, [&] { g.app().setCursor(excel::xlWait); });
    trap(107, [&] { g.reportBook = g.app().Workbooks().Add(); });
    trap(108, [&] {
        const int count = g.app().Sheets().count();
        const int extra = count == 1 ? 0 : count - 1;
        for (int i = 0; i < extra; ++i)
            g.app().Sheets().Item(2).Delete();
    });
    trap(109, [&] { g.app().Sheets().Item(g.app().Sheets().count()).setName(kSheetName); });
    trap(110, [&] { builder.GenerateReport(argument); });
    trap(111, [&] { g.app().Sheets().Item(1).Select(); });
    trap(112, [&] { g.app().Range(QStringLiteral("B6")).Select(); });
    trap(113, [&] { g.app().setCursor(excel::xlDefault); });
    trap(114, [&] { g.app().setScreenUpdating(true); });
    trap(115, [&] { g.app().setDisplayAlerts(true); });
    trap(116, [&] { g.app().setEnableEvents(true); });
    trap(117, [&] { g.app().setEnableCancelKey(excel::xlInterrupt); });
    trap(118, [&] { path = d->reserveWorkbookPath(); });
    trap(119, [&] {
        try {
            reportBook().SaveAs(path);
        } catch (...) {
            // No empty placeholder is left behind to pass for the workbook.
            platform::DeleteFileQuietly(path);
            throw;
        }
    });
    trap(120, [&] { g.app().setDisplayAlerts(false); });
    trap(121, [&] { reportBook().Close(); });
    trap(122, [&] { g.app().Quit(); });
    trap(123, [&] { builder.ReleaseExcel(); });
    trap(124, [&] { snapshotApp = OpenWorkbookInNewExcel(path); });
    trap(125, [&] { d->host.setMousePointer(platform::vbHourglass); });
    trap(126, [&] { snapshotBook = snapshot().Workbooks().Item(snapshot().Workbooks().count()); });
    // Only a picture this run wrote is shown and deleted: one left from
    // elsewhere, or put there by someone else, is neither. When its name is
    // taken the picture goes to the first free "tempN.bmp" instead.
    bool pictureWritten = false;
    trap(127, [&] {
        for (int number = 2;; ++number) {
            try {
                pictureWritten = SaveUsedRangePicture(snapshotWorkbook(), picturePath);
                return;
            } catch (const platform::TargetError &error) {
                if (error.code() != EEXIST || number > kPictureNames)
                    throw;
            }
            picturePath = tempFolder + QStringLiteral("/temp%1.bmp").arg(number);
        }
    });
    trap(128, [&] { snapshot().setDisplayAlerts(false); });
    trap(129, [&] { snapshotWorkbook().Close(); });
    trap(130, [&] { snapshot().Quit(); });
    trap(131, [&] { d->host.setMousePointer(platform::vbDefault); });
    trap(132, [&] {
        if (!d->form3) {
            d->form3 = std::make_unique<Form3>(d->services, [this] { d->host.showMainWindow(); });
            QObject::connect(d->form3.get(), &Form3::programEnded, qApp, &QCoreApplication::quit,
                             Qt::QueuedConnection);
        }
        // A run without a readable picture shows an empty viewport rather than the
        // previous run's picture beside the new workbook.
        QImage picture;
        if (pictureWritten)
            picture = LoadPictureFile(picturePath);
        const bool loaded = !picture.isNull();
        d->form3->setPicture(std::move(picture)); // null when it was not loaded
        if (!loaded)
            throw platform::Error(pictureWritten ? QStringLiteral("Invalid picture") : QStringLiteral("File not found"));
    });
    trap(133, [&] {
        d->workbookPath = path;
        if (d->form3) {
            d->form3->mExcelFile = path;
            d->form3->weekText = d->host.reportInputs().weekText();
        }
    });
    trap(134, [&] {
        if (!d->form3)
            throw platform::objectNotSet();
        d->form3->show();
        d->form3->activateWindow();
        d->form3->activate();
    });
    trap(135, [&] { d->host.hideMainWindow(); });
    trap(136, [&] {
        if (pictureWritten)
            platform::DeleteFileQuietly(picturePath);
    });
    return trap.failures() == 0;
}

} // namespace preview
