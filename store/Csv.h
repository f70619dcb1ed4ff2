#pragma once
// Comma-separated text as RFC 4180 has it, in UTF-8: records written with CR LF,
// a field quoted when it holds a comma, a quote, a line break or blanks at its
// ends; read strictly, so that a stray quote is an error instead of a guess.

#include "platform/ErrorTrap.h"
#include "platform/xls/Biff.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace store {

// A refused file: "FILE, line N: reason".
class CsvError : public platform::Error {
public:
    CsvError(const QString &file, int line, const QString &reason);
};

// One record, CR LF included.
QByteArray csvRecord(const QStringList &fields);

// A text as a spreadsheet must show it, never run it: one that starts with =, +,
// -, @, a tab or a carriage return (after any apostrophes) gets a leading
// apostrophe, as spreadsheet programs expect. For texts, not for numbers or times.
QString spreadsheetText(const QString &text);
// The text again from a field written by spreadsheetText (or typed that way in a
// spreadsheet): the one apostrophe it added is taken off, so names survive an
// export and an import exactly.
QString fromSpreadsheetText(const QString &field);

// The longest field a file may hold: what one cell takes.
constexpr qsizetype kLongestCsvField = xls::biff::kMaxCellTextLength;
// The largest file that is read.
constexpr qint64 kLargestCsvFile = 256 * 1024 * 1024;

// The whole of a CSV file the user named, refused at once (platform::Error, the
// path and the reason) when it is a pipe, a socket, a device or a folder, or is
// larger than largest; nothing else is read or waited on first.
QByteArray readCsvFile(const QString &path, qint64 largest = kLargestCsvFile);

struct CsvRecord {
    int line = 0; // where the record starts, from 1
    QStringList fields;
};

// Every record of the text; blank lines are skipped and a leading byte-order mark
// is ignored; a field longer than kLongestCsvField is refused. file names the text
// in errors.
std::vector<CsvRecord> readCsv(const QByteArray &text, const QString &file);

} // namespace store
