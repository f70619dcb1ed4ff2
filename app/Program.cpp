#include "app/Program.h"

#include "app/Form1.h"
#include "app/WindowUtilities.h"
#include "planstore/PlanSteps.h"
#include "platform/spreadsheet/Excel.h"

#include <QApplication>

namespace app {

int runProgram(platform::Services &services, const QString &databaseFolder)
{
    excel::registerEngine();
    planning::keepPlanInEmployeeUndo();
    QApplication::setWindowIcon(applicationIcon());
    // The desktop entry the window belongs to, for its icon and name under Wayland.
    QGuiApplication::setDesktopFileName(QStringLiteral("shiftsched"));
    Form1 form1(services);
    form1.setDatabaseFolder(databaseFolder);
    // Queued, so that an end asked for while a handler still runs lands in the loop.
    QObject::connect(&form1, &Form1::programEnded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!form1.Form_Load())
        return 0;
    form1.show();
    return QApplication::exec();
}

} // namespace app
