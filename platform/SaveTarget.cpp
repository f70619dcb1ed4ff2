/*
 * Keeps the folder of the last saved file in the per-user settings and proposes names in that
 * folder, made from a title. It also asks before an existing file is replaced.
 */
#include "platform/SaveTarget.h"

#include "platform/TargetFile.h"
#include "platform/WindowUtilities.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

const QString kKeyLastFolder = QStringLiteral("Last Folder");

} // namespace

QString suggestedFile(Services &services, const QString &title, const QString &extension)
{
    QString name = title;
    // Backslash, slash, colon, wildcards, quote, angle brackets, bar and control characters each
    // become "-", so "Week 3/4" gives "Week 3-4".
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("-"));
    const QString folder = services.settings.value(kKeyLastFolder, QDir::homePath());
    return QDir(folder).filePath(name + extension);
}

void rememberFolder(Services &services, const QString &path)
{
    services.settings.setValue(kKeyLastFolder, QFileInfo(path).absolutePath());
}

bool mayOverwrite(Services &services, const QString &path)
{
    // Runs before the existence test, so a target that cannot be replaced raises TargetError
    // before any question is shown.
    checkReplaceable(path);
    if (!FileExists(path))
        return true;
    MessageRequest question{QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?")};
    question.buttons = MessageButtons::YesNo;
    question.defaultAnswer = MessageAnswer::Yes;
    return services.messages.show(question) == MessageAnswer::Yes;
}

} // namespace platform
