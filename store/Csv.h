#pragma once
// Comma-separated text as RFC 4180 has it, in UTF-8: records written with CR LF,
// a field quoted when it holds a comma, a quote, a line break or blanks at its
// ends; read strictly, so that a stray quote is an error instead of a guess.

#include "platform/ErrorTrap.h"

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

struct CsvRecord {
    int line = 0; // where the record starts, from 1
    QStringList fields;
};

// Every record of the text; blank lines are skipped and a leading byte-order mark
// is ignored. file names the text in errors.
std::vector<CsvRecord> readCsv(const QByteArray &text, const QString &file);

} // namespace store
