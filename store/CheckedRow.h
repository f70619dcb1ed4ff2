#pragma once
// A row of a table that another program may have made or changed: each value is
// read by its column's name as what it must be, within the range its input
// takes (store/Ranges.h), or the whole read is refused with one message naming
// the table, the row, the column and the value. Nothing reads a value it has not
// checked, so no value of a file can index past an array or overflow a sum.

#include "platform/db/Database.h"
#include "store/Ranges.h"

#include <QDate>
#include <QTime>

namespace store {

// A row refused: a database error (exit 3), so the command that read it stores nothing.
class BadRow : public platform::db::DatabaseError {
public:
    using platform::db::DatabaseError::DatabaseError;
};

class CheckedRow {
public:
    // The row the recordset stands on, named in messages by its idColumn.
    CheckedRow(const platform::db::Recordset &rs, QString table, QString idColumn);

    // The whole number in column, the idColumn's when none is named.
    qint64 id(const QString &column = {}) const;
    bool isNull(const QString &column) const;
    // A whole number or a number with at most range.decimals decimals, within the range.
    qint64 integer(const QString &column, const Range &range) const;
    double number(const QString &column, const Range &range) const;
    // A text of at most kLongestText characters; NULL reads as the empty text.
    QString text(const QString &column) const;
    // A date written YYYY-MM-DD (years 1 to 9999).
    QDate date(const QString &column) const;
    // A time of day written HH:MM:SS (or as the time lists write it).
    QTime time(const QString &column) const;
    // The value as a message shows it: NULL, a number, or a text in quotes cut to 80 characters.
    QString shown(const QString &column) const;

    // Refuses the row over column's value.
    [[noreturn]] void refuse(const QString &column, const QString &reason) const;

private:
    platform::db::Value value(const QString &column) const;
    const platform::db::Recordset &m_rs;
    QString m_table;
    QString m_idColumn;
};

} // namespace store
