#include "platform/RunFolder.h"

#include "platform/ErrorTrap.h"
#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace platform {

RunFolder::RunFolder()
{
    const bool noRuntime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    const bool noTemp = qEnvironmentVariableIsEmpty("TEMP") && qEnvironmentVariableIsEmpty("temp");
    if (!noRuntime && !noTemp)
        return;
    QString base;
    bool usableTemporary = true;
    try {
        base = temporaryFolder();
    } catch (const Error &) {
        // The toolkit alone still needs a runtime folder, and would make one at the
        // root: it gets one in the user's cache instead. The files of the run do
        // not go there; the command says what is wrong with TMPDIR.
        usableTemporary = false;
        base = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"));
        if (!noRuntime || !QFileInfo(base).isAbsolute() || !QDir().mkpath(base))
            return;
    }
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/shiftsched-run-XXXXXX"));
    if (!::mkdtemp(pattern.data())) // 0700
        return;
    m_path = QFile::decodeName(pattern);
    if (noRuntime)
        qputenv("XDG_RUNTIME_DIR", pattern);
    if (noTemp && usableTemporary)
        qputenv("TEMP", pattern);
}

RunFolder::~RunFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

} // namespace platform
