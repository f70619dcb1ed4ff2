#include "platform/RunFolder.h"

#include "platform/ErrorTrap.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace platform {

RunFolder::RunFolder()
{
    const bool noRuntime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    const bool noTemp = qEnvironmentVariableIsEmpty("TEMP") && qEnvironmentVariableIsEmpty("temp");
    if (!noRuntime && !noTemp)
        return;
    QString base;
    try {
        base = temporaryFolder();
    } catch (const Error &) {
        return;
    }
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/shiftsched-run-XXXXXX"));
    if (!::mkdtemp(pattern.data())) // 0700
        return;
    m_path = QFile::decodeName(pattern);
    if (noRuntime)
        qputenv("XDG_RUNTIME_DIR", pattern);
    if (noTemp)
        qputenv("TEMP", pattern);
}

RunFolder::~RunFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

} // namespace platform
