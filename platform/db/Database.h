#pragma once
// The database component: a connection and read-only recordsets over SQLite,
// with the members the program relies on. Every failure raises DatabaseError
// carrying SQLite's message.

#include "platform/ErrorTrap.h"

#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <variant>
#include <vector>

struct sqlite3;

namespace platform::db {

class DatabaseError : public platform::Error {
public:
    using platform::Error::Error;
};

// One statement: its text with "?" placeholders and the values bound to them.
// Nothing the user typed is ever spliced into the text.
struct Statement {
    QString sql;
    QVariantList params;
};

// A field value: Null, integer, floating point, text or time of day.
class Value {
public:
    using Data = std::variant<std::monostate, qint64, double, QString, QTime>;
    Value() = default;
    explicit Value(Data data) : m_data(std::move(data)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    bool isTime() const { return std::holds_alternative<QTime>(m_data); }
    const Data &data() const { return m_data; }

    // The platform's standard text form: a time in the system's long time form
    // ("7:00:00 AM"), a number in decimal, Null as the empty text.
    QString toString() const;
    // Throws DatabaseError ("Invalid use of Null", "Type mismatch") when the value
    // has no such reading.
    qint64 toInt() const;
    QTime toTime() const;

private:
    Data m_data;
};

enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum CursorType { adOpenForwardOnly = 0, adOpenStatic = 3 };
enum LockType { adLockReadOnly = 1 };
enum CursorLocation { adUseServer = 2, adUseClient = 3 };

class KeptStatements;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the file named by the string's "Data Source=" part as it is. A
    // missing file is an error, never created; a file that is not a database
    // (also an empty one) is refused untouched. A file that the program may not
    // write, or one in such a folder, opens read-only: reading works, and every
    // change raises an error that says so.
    void Open(const QString &connectionString);
    // Makes a new database in path, an empty file made for it. Nothing else ever
    // opens a file that is not a database yet.
    void Create(const QString &path);
    void Execute(const Statement &statement);
    int state() const;
    void Close();

    // The id the database gave the row of the last insert, and the number of
    // rows the last Execute changed (ADO's RecordsAffected).
    qint64 lastInsertId() const;
    qint64 rowsAffected() const { return m_rowsAffected; }

    // The path taken from a connection string's Data Source.
    static QString dataSource(const QString &connectionString);

    sqlite3 *handle() const; // for the recordset; nullptr while closed

private:
    void openFile(const QString &path, int flags);
    friend class KeptStatements;
    friend class Recordset;
    struct StatementCache;
    void requireOpen() const;
    sqlite3 *m_db = nullptr;
    qint64 m_rowsAffected = 0;
    std::unique_ptr<StatementCache> m_kept; // while a KeptStatements scope lives
};

// While it lives, recordsets opened on the connection keep each statement they
// prepare and run it again with new values instead of preparing it anew (a sheet
// run opens the same few statements for every employee and day). Every kept
// statement is reset after each walk, so between operations the connection holds
// no read and no lock, as without the scope; the scope's end, or Close, releases
// them. Scopes do not nest.
class KeptStatements {
public:
    explicit KeptStatements(Connection &connection);
    ~KeptStatements();
    KeptStatements(const KeptStatements &) = delete;
    KeptStatements &operator=(const KeptStatements &) = delete;

private:
    Connection &m_connection;
};

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    void setCursorLocation(int location);
    int CursorLocation() const { return m_cursorLocation; }

    // Runs the statement and keeps its rows (static, read-only).
    void Open(const Statement &statement, Connection &connection, int cursorType = adOpenStatic,
              int lockType = adLockReadOnly);
    bool EOF_() const; // "EOF" is a macro in <cstdio>
    // By 0-based position or by column name, case-insensitive. Reading at
    // end-of-file or with an unknown name raises.
    Value Fields(int position) const;
    Value Fields(const QString &name) const;
    void MoveNext();
    qint64 RecordCount() const;
    int state() const;
    void Close();

private:
    void requireOpen() const;
    int m_cursorLocation = adUseServer;
    bool m_open = false;
    std::vector<QString> m_columns;
    std::vector<std::vector<Value>> m_rows;
    std::size_t m_position = 0;
};

} // namespace platform::db
