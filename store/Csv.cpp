#include "store/Csv.h"

#include <QLocale>

#include <QFile>
#include <QStringDecoder>

#include <csv.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool needsQuotes(const QString &field)
{
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    }
    return !field.isEmpty() && (field.front().isSpace() || field.back().isSpace());
}

// Blanks belong to the field: the parser's default would trim them.
int noBlanks(unsigned char) { return 0; }

// The parser reports fields and record ends through callbacks; this collects
// them with the line each record started on.
struct Collector {
    std::vector<CsvRecord> records;
    QStringList fields;
    int startLine = 1;
    QString error; // about the first field that is no UTF-8 text
    int errorLine = 0;

    static void field(void *data, std::size_t length, void *self)
    {
        auto &collector = *static_cast<Collector *>(self);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(QByteArrayView(static_cast<const char *>(data), qsizetype(length)));
        if (decoder.hasError() && collector.error.isEmpty()) {
            collector.error = QStringLiteral("the text is not UTF-8");
            collector.errorLine = collector.startLine;
        }
        // The apostrophe spreadsheetText puts before a formula-like text is not the text's own.
        const qsizetype own = text.size() - (text.startsWith(QLatin1Char('\'')) ? 1 : 0);
        if (own > kLongestCsvField && collector.error.isEmpty()) {
            collector.error = QStringLiteral("a field is longer than a cell holds (%1 characters)").arg(kLongestCsvField);
            collector.errorLine = collector.startLine;
        }
        collector.fields << std::move(text);
    }

    static void recordEnd(int, void *self)
    {
        auto &collector = *static_cast<Collector *>(self);
        collector.records.push_back({collector.startLine, std::move(collector.fields)});
        collector.fields = {};
    }
};

bool startsFormula(const QString &text)
{
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char('\''))
        ++first;
    if (first == text.size())
        return false;
    const QChar c = text[first];
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
           || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// csv_parser's state between records (libcsv's ROW_NOT_BEGUN).
constexpr int kBetweenRecords = 0;

} // namespace

CsvError::CsvError(const QString &file, int line, const QString &reason)
    : platform::Error(QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(reason))
{
}

QByteArray csvRecord(const QStringList &fields)
{
    QString line;
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (index > 0)
            line += QLatin1Char(',');
        const QString &field = fields[index];
        if (needsQuotes(field))
            line += QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        else
            line += field;
    }
    return line.toUtf8() + "\r\n";
}

QString spreadsheetText(const QString &text)
{
    // Apostrophes already there are counted in, so that the import takes off
    // exactly the one added here.
    return startsFormula(text) ? QLatin1Char('\'') + text : text;
}

QString fromSpreadsheetText(const QString &field)
{
    return field.startsWith(QLatin1Char('\'')) && startsFormula(field.mid(1)) ? field.mid(1) : field;
}

QByteArray readCsvFile(const QString &path, qint64 largest)
{
    // Opened without waiting (a pipe with no writer would block) and looked at
    // before a byte is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw platform::Error(QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    QFile file;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw platform::Error(QStringLiteral("%1 is not a regular file (a pipe, a socket, a device or a folder); it was "
                                             "not read.")
                                  .arg(path));
    }
    if (info.st_size > largest) {
        ::close(fd);
        // In bytes: a file one byte too large would read "4.0 MiB" against "4 MiB".
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        throw platform::Error(QStringLiteral("%1 is too large: it has %2 bytes, and at most %3 bytes (%4 MiB) are read.")
                                  .arg(path, english.toString(qint64(info.st_size)), english.toString(largest),
                                       QString::number(largest / (1024 * 1024))));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw platform::Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw platform::Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return bytes;
}

std::vector<CsvRecord> readCsv(const QByteArray &text, const QString &file)
{
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw platform::Error(QStringLiteral("Out of memory"));
    const std::unique_ptr<csv_parser, void (*)(csv_parser *)> release(&parser, csv_free);
    csv_set_space_func(&parser, noBlanks);

    Collector collector;
    QByteArrayView rest(text);
    if (rest.startsWith(kByteOrderMark))
        rest = rest.sliced(kByteOrderMark.size());
    // Fed a line at a time, so every record knows the line it started on, also
    // when a quoted field runs over several lines.
    for (int line = 1; !rest.isEmpty(); ++line) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView piece = end < 0 ? rest : rest.first(end + 1);
        rest = rest.sliced(piece.size());
        if (parser.pstate == kBetweenRecords)
            collector.startLine = line;
        if (csv_parse(&parser, piece.data(), std::size_t(piece.size()), Collector::field, Collector::recordEnd,
                      &collector)
            != std::size_t(piece.size()))
            throw CsvError(file, line, QStringLiteral("a quote stands where none may (quote a field whole, "
                                                      "and double a quote inside it)"));
        if (!collector.error.isEmpty())
            throw CsvError(file, collector.errorLine, collector.error);
    }
    if (csv_fini(&parser, Collector::field, Collector::recordEnd, &collector) != 0)
        throw CsvError(file, collector.startLine, QStringLiteral("a quoted field is never closed"));
    if (!collector.error.isEmpty())
        throw CsvError(file, collector.errorLine, collector.error);
    return std::move(collector.records);
}

} // namespace store
