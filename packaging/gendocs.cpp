// Build tool: writes the manual page and the bash completion made from the
// program's command table. Usage: shiftsched-gendocs VERSION MANPAGE COMPLETION
#include "cli/BashCompletion.h"
#include "cli/ManualPage.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

bool write(const char *path, const QString &text)
{
    QFile file(QString::fromLocal8Bit(path));
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: shiftsched-gendocs VERSION MANPAGE COMPLETION\n");
        return 2;
    }
    if (!write(argv[2], app::cli::manualPage(QString::fromLocal8Bit(argv[1])))
        || !write(argv[3], app::cli::bashCompletion())) {
        std::fprintf(stderr, "shiftsched-gendocs: cannot write the files\n");
        return 1;
    }
    return 0;
}
