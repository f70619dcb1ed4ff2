#include "platform/db/Database.h"

#include "platform/TimeText.h"
#include "platform/db/Collations.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

namespace {

// The component's own failures use the texts users of such components know, so a
// report reads the same whatever went wrong.
const QString kObjectClosed = QStringLiteral("Operation is not allowed when the object is closed.");
const QString kObjectOpen = QStringLiteral("Operation is not allowed when the object is open.");
const QString kBadArguments = QStringLiteral(
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
const QString kNoCurrentRecord = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
    "current record.");
const QString kNoSuchField = QStringLiteral(
    "Item cannot be found in the collection corresponding to the requested name or ordinal.");
const QString kInvalidNull = QStringLiteral("Invalid use of Null");
const QString kTypeMismatch = QStringLiteral("Type mismatch");

DatabaseError sqliteError(sqlite3 *db)
{
    if (!db)
        return DatabaseError(QStringLiteral("out of memory"));
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_READONLY) {
        const char *file = sqlite3_db_filename(db, "main");
        return DatabaseError(QStringLiteral("The database %1 is read-only (the file or its folder cannot be "
                                            "written): nothing was changed.")
                                 .arg(file ? QString::fromUtf8(file) : QString()));
    }
    return DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The first bytes of every SQLite database file.
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// A writer waits this long for another connection's transaction to end.
constexpr int kBusyTimeoutMs = 10000;

// The file's first 100 bytes, SQLite's header (fewer when it is shorter);
// nullopt when it cannot be read, which SQLite then reports in its own words.
// For a regular file only: a pipe would keep the open waiting.
std::optional<QByteArray> fileHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(100);
}

// Bytes 18 and 19 of the header: 2 when the database keeps its changes in a
// write-ahead log beside it.
bool walMode(const QByteArray &header) { return header.size() >= 20 && header[18] == 2 && header[19] == 2; }

// A rollback journal beside the file that holds changes to undo: one that
// starts with SQLite's journal mark. An empty or zeroed one is finished.
bool hotJournal(const QString &path)
{
    QFile journal(path + QStringLiteral("-journal"));
    if (!QFileInfo(journal).isFile()) // anything else beside it is no journal, and is never opened
        return false;
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    return journal.read(8) == QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
}

qint64 sizeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : -1;
}

// Whether the program may write path: the system allows it and the file or
// folder is not write-protected. A write-protected file is honoured also by an
// administrator, whom the system itself would let write.
bool mayWrite(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    return ::stat(name.constData(), &info) == 0 && (info.st_mode & 0222) != 0 && ::access(name.constData(), W_OK) == 0;
}

bool isTimeType(const char *declaredType)
{
    return declaredType && QByteArray(declaredType).trimmed().compare("TIME", Qt::CaseInsensitive) == 0;
}

// A prepared statement that is finalized whatever happens, also when its
// checks or its values fail in the constructor: a statement left unfinalized
// would keep the file open after Close.
class Prepared {
public:
    Prepared(sqlite3 *db, const Statement &statement) : m_db(db)
    {
        const QByteArray text = statement.sql.toUtf8();
        const char *tail = nullptr;
        sqlite3_stmt *stmt = nullptr;
        const int result = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, &tail);
        m_stmt.reset(stmt);
        if (result != SQLITE_OK)
            throw sqliteError(db);
        if (!m_stmt)
            throw DatabaseError(QStringLiteral("The statement is empty."));
        if (tail && !QByteArray(tail).trimmed().isEmpty())
            throw DatabaseError(QStringLiteral("Only one statement can be run at a time."));
        bind(statement.params);
    }

    sqlite3_stmt *get() const { return m_stmt.get(); }

    // Ready to run again from its first row with new values.
    void rebind(const QVariantList &params)
    {
        sqlite3_reset(m_stmt.get());
        sqlite3_clear_bindings(m_stmt.get());
        bind(params);
    }

    // SQLITE_ROW or SQLITE_DONE; an error raises.
    int step()
    {
        const int result = sqlite3_step(m_stmt.get());
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throw sqliteError(m_db);
        return result;
    }

private:
    void bind(const QVariantList &params)
    {
        const int expected = sqlite3_bind_parameter_count(m_stmt.get());
        if (expected != params.size())
            throw DatabaseError(QStringLiteral("The statement takes %1 values but %2 were given.")
                                    .arg(expected)
                                    .arg(params.size()));
        for (int index = 0; index < params.size(); ++index)
            bindOne(index + 1, params.at(index));
    }

    void bindOne(int slot, const QVariant &value)
    {
        int result = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            result = sqlite3_bind_null(m_stmt.get(), slot);
            break;
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
            result = sqlite3_bind_int64(m_stmt.get(), slot, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                throw DatabaseError(QStringLiteral("Overflow"));
            result = sqlite3_bind_int64(m_stmt.get(), slot, value.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            result = sqlite3_bind_double(m_stmt.get(), slot, value.toDouble());
            break;
        case QMetaType::QTime:
            if (!value.toTime().isValid()) {
                result = sqlite3_bind_null(m_stmt.get(), slot);
            } else {
                const QByteArray text = platform::storageTimeText(value.toTime()).toUtf8();
                result = sqlite3_bind_text(m_stmt.get(), slot, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            break;
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            result = sqlite3_bind_text(m_stmt.get(), slot, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            throw DatabaseError(kTypeMismatch);
        }
        if (result != SQLITE_OK)
            throw sqliteError(m_db);
    }

    struct Finalize {
        void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
    };
    sqlite3 *m_db;
    std::unique_ptr<sqlite3_stmt, Finalize> m_stmt;
};

// The columns a statement reads, as SQLite's authorizer reports them while it
// prepares the statement: (table, column) pairs, views resolved to their tables.
class ReadColumns {
public:
    explicit ReadColumns(sqlite3 *db) : m_db(db) { sqlite3_set_authorizer(db, &ReadColumns::record, this); }
    ~ReadColumns() { sqlite3_set_authorizer(m_db, nullptr, nullptr); }
    ReadColumns(const ReadColumns &) = delete;
    ReadColumns &operator=(const ReadColumns &) = delete;

    // True when `column` is read from a column whose declared type is TIME.
    bool readsTimeColumn(const QByteArray &column) const
    {
        for (const auto &[table, name] : m_reads) {
            if (name.compare(column, Qt::CaseInsensitive) != 0)
                continue;
            const char *declaredType = nullptr;
            if (sqlite3_table_column_metadata(m_db, nullptr, table.constData(), name.constData(), &declaredType,
                                              nullptr, nullptr, nullptr, nullptr)
                    == SQLITE_OK
                && isTimeType(declaredType))
                return true;
        }
        return false;
    }

private:
    static int record(void *self, int action, const char *table, const char *column, const char *, const char *)
    {
        if (action == SQLITE_READ && table && column && *table && *column)
            static_cast<ReadColumns *>(self)->m_reads.emplace_back(table, column);
        return SQLITE_OK;
    }

    sqlite3 *m_db;
    std::vector<std::pair<QByteArray, QByteArray>> m_reads;
};

// Whether a result column holds times of day. A column taken from a table or a
// view carries its declared type. An aggregate carries none, so min(X) and
// max(X), with or without a collation (SQLite names them by their own text
// when not renamed), count as times when X is read from a TIME column: min and
// max return one of X's values, so they keep its type. Any other expression is
// read as it is stored.
bool isTimeColumn(sqlite3_stmt *stmt, int column, const ReadColumns &reads)
{
    if (const char *declaredType = sqlite3_column_decltype(stmt, column))
        return isTimeType(declaredType);
    static const QRegularExpression aggregate(
        QStringLiteral("^\\s*(?:min|max)\\s*\\(\\s*(?:\\w+\\s*\\.\\s*)?(\\w+)(?:\\s+collate\\s+\\w+)?\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = aggregate.match(QString::fromUtf8(sqlite3_column_name(stmt, column)));
    return match.hasMatch() && reads.readsTimeColumn(match.captured(1).toUtf8());
}

Value readValue(sqlite3_stmt *stmt, int column, bool timeColumn)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_INTEGER:
        return Value(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, column));
    default: {
        const auto *text = sqlite3_column_text(stmt, column);
        const int length = sqlite3_column_bytes(stmt, column);
        // A file written by hand may hold the listed form ("07:00:00 AM").
        if (timeColumn) {
            if (auto time = storedTimeOfDay(text, length))
                return Value(*time);
        }
        return Value(QString::fromUtf8(reinterpret_cast<const char *>(text), length));
    }
    }
}

bool isConnectionKey(const QString &key)
{
    static const QStringList keys = {
        QStringLiteral("Provider"),        QStringLiteral("Data Source"),         QStringLiteral("User ID"),
        QStringLiteral("Password"),        QStringLiteral("Mode"),                QStringLiteral("Persist Security Info"),
        QStringLiteral("Initial Catalog"), QStringLiteral("Extended Properties"),
    };
    return key.startsWith(QLatin1String("Jet OLEDB:"), Qt::CaseInsensitive) || keys.contains(key, Qt::CaseInsensitive);
}

// A statement that a recordset ran, with what its preparation found out.
struct ReadStatement {
    Prepared prepared;
    std::vector<QString> columns;
    std::vector<bool> timeColumns;
};

ReadStatement prepareRead(sqlite3 *db, const Statement &statement)
{
    ReadColumns reads(db);
    ReadStatement read{Prepared(db, statement), {}, {}};
    sqlite3_stmt *stmt = read.prepared.get();
    if (!sqlite3_stmt_readonly(stmt))
        throw DatabaseError(QStringLiteral("A read-only recordset cannot run a statement that changes data."));
    const int count = sqlite3_column_count(stmt);
    for (int column = 0; column < count; ++column) {
        read.columns.push_back(QString::fromUtf8(sqlite3_column_name(stmt, column)));
        read.timeColumns.push_back(isTimeColumn(stmt, column, reads));
    }
    return read;
}

} // namespace

struct Connection::StatementCache {
    std::map<QString, ReadStatement> statements; // by their text
};

KeptStatements::KeptStatements(Connection &connection) : m_connection(connection)
{
    m_connection.m_kept = std::make_unique<Connection::StatementCache>();
}

KeptStatements::~KeptStatements() { m_connection.m_kept.reset(); }

// Value ---------------------------------------------------------------------

QString Value::toString() const
{
    struct Text {
        QString operator()(std::monostate) const { return QString(); }
        QString operator()(qint64 number) const { return QString::number(number); }
        QString operator()(double number) const { return QString::number(number, 'g', 15); }
        QString operator()(const QString &text) const { return text; }
        QString operator()(QTime time) const { return platform::longTimeText(time); }
    };
    return std::visit(Text{}, m_data);
}

qint64 Value::toInt() const
{
    if (isNull())
        throw DatabaseError(kInvalidNull);
    if (const auto *number = std::get_if<qint64>(&m_data))
        return *number;
    if (const auto *number = std::get_if<double>(&m_data)) {
        // Rounded half to even, as the platform's conversion to a whole number does.
        const double rounded = std::nearbyint(*number);
        if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<qint64>::min())
            || rounded >= double(std::numeric_limits<qint64>::max()))
            throw DatabaseError(QStringLiteral("Overflow"));
        return qint64(rounded);
    }
    if (const auto *text = std::get_if<QString>(&m_data)) {
        bool ok = false;
        const qint64 number = text->trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    throw DatabaseError(kTypeMismatch);
}

QTime Value::toTime() const
{
    if (isNull())
        throw DatabaseError(kInvalidNull);
    if (const auto *time = std::get_if<QTime>(&m_data))
        return *time;
    if (const auto *text = std::get_if<QString>(&m_data)) {
        if (auto time = platform::parseTimeText(*text))
            return *time;
    }
    throw DatabaseError(kTypeMismatch);
}

// Connection ----------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection()
{
    m_kept.reset();
    if (m_db)
        sqlite3_close_v2(m_db);
}

QString Connection::dataSource(const QString &connectionString)
{
    // Pairs are separated by ";". A piece starts a new pair only when its key is
    // one that connection strings use; any other piece belongs to the value
    // before it, so a folder whose name holds ";" (and "=") gives its whole path.
    QString source;
    bool inSource = false;
    const QStringList pieces = connectionString.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : piece.left(equals).trimmed();
        if (!isConnectionKey(key)) {
            if (inSource)
                source += QLatin1Char(';') + piece;
            continue;
        }
        inSource = key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0;
        if (inSource)
            source = piece.mid(equals + 1);
    }
    source = source.trimmed();
    if (source.size() >= 2 && source.startsWith(QLatin1Char('"')) && source.endsWith(QLatin1Char('"')))
        source = source.mid(1, source.size() - 2);
    return source;
}

void Connection::Open(const QString &connectionString)
{
    if (m_db)
        throw DatabaseError(kObjectOpen);
    const QString path = dataSource(connectionString);
    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("The connection string names no Data Source."));
    // A pipe, a socket or a device is never opened: reading one could wait forever.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw DatabaseError(QStringLiteral("%1 is not a database file (a pipe, a socket, a device or a folder); it was "
                                           "not opened.")
                                .arg(path));
    // An empty file would pass for an empty database and become one at the first
    // write; any file without the header is refused before SQLite sees it.
    const auto header = fileHeader(path);
    if (header && !header->startsWith(QByteArray(kSqliteHeader, sizeof kSqliteHeader)))
        throw DatabaseError(QStringLiteral("file is not a database (") + path + QLatin1Char(')'));
    const bool writable = mayWrite(path) && mayWrite(QFileInfo(path).absolutePath());
    if (writable) {
        openFile(path, SQLITE_OPEN_READWRITE);
        return;
    }
    // A file that can only be read, kept in WAL mode or beside a journal, would
    // need files beside it that cannot be made (or must not be). Read as it is
    // (immutable) when nothing waits to be taken in: a WAL that is empty or
    // gone, a journal that holds nothing to undo.
    const bool wal = header && walMode(*header);
    const QString log = path + (wal ? QStringLiteral("-wal") : QStringLiteral("-journal"));
    if (!wal && !QFileInfo::exists(log)) {
        openFile(path, SQLITE_OPEN_READONLY);
        return;
    }
    if ((wal && sizeOf(log) > 0) || (!wal && hotJournal(path)))
        throw DatabaseError(QStringLiteral("The database %1 has changes in %2 that were never finished, and it can only "
                                           "be read: open it once where it can be written.")
                                .arg(path, log));
    openFile(QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(path, "/")) + QStringLiteral("?immutable=1"),
             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

void Connection::Create(const QString &path)
{
    if (m_db)
        throw DatabaseError(kObjectOpen);
    if (QFileInfo(path).size() != 0)
        throw DatabaseError(QStringLiteral("A new database needs an empty file: ") + path);
    openFile(path, SQLITE_OPEN_READWRITE);
}

// The file is taken as it is: no journal mode, synchronous level or any other
// setting is changed, so a plain read leaves it and its folder exactly as they
// were, and every commit of the rollback journal is on disk when it returns.
void Connection::openFile(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, never a new database.
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    auto fail = [&] {
        DatabaseError error(sqliteError(db).description() + QStringLiteral(" (") + path + QLatin1Char(')'));
        sqlite3_close_v2(db);
        throw error;
    };
    if (result != SQLITE_OK)
        fail();
    // A second writer (another window, a script) waits for the first one's
    // transaction instead of failing at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    try {
        registerCollations(db);
    } catch (const DatabaseError &) {
        fail();
    }
    // SQLite reads the file lazily: read its schema now so that a file that is no
    // database fails here rather than at the first statement.
    if (sqlite3_exec(db, "select count(*) from sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
    m_db = db;
    m_rowsAffected = 0;
}

void Connection::requireOpen() const
{
    if (!m_db)
        throw DatabaseError(kObjectClosed);
}

void Connection::Execute(const Statement &statement)
{
    requireOpen();
    Prepared prepared(m_db, statement);
    const sqlite3_int64 before = sqlite3_total_changes64(m_db);
    while (prepared.step() == SQLITE_ROW) {
    }
    m_rowsAffected = sqlite3_total_changes64(m_db) - before;
}

int Connection::state() const { return m_db ? adStateOpen : adStateClosed; }

void Connection::Close()
{
    requireOpen();
    if (m_kept)
        m_kept->statements.clear(); // finalized before the file is let go
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

qint64 Connection::lastInsertId() const
{
    requireOpen();
    return sqlite3_last_insert_rowid(m_db);
}

sqlite3 *Connection::handle() const { return m_db; }

// Recordset -----------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::setCursorLocation(int location)
{
    if (m_open)
        throw DatabaseError(kObjectOpen);
    if (location != adUseServer && location != adUseClient)
        throw DatabaseError(kBadArguments);
    m_cursorLocation = location;
}

void Recordset::Open(const Statement &statement, Connection &connection, int cursorType, int lockType)
{
    if (m_open)
        throw DatabaseError(kObjectOpen);
    if ((cursorType != adOpenForwardOnly && cursorType != adOpenStatic) || lockType != adLockReadOnly)
        throw DatabaseError(kBadArguments);
    sqlite3 *db = connection.handle();
    if (!db)
        throw DatabaseError(kObjectClosed);

    Connection::StatementCache *cache = connection.m_kept.get();
    ReadStatement *kept = nullptr;
    if (cache) {
        if (const auto found = cache->statements.find(statement.sql); found != cache->statements.end())
            kept = &found->second;
    }
    std::optional<ReadStatement> fresh;
    if (kept)
        kept->prepared.rebind(statement.params);
    else
        fresh.emplace(prepareRead(db, statement));
    ReadStatement &read = kept ? *kept : *fresh;

    std::vector<std::vector<Value>> rows;
    {
        // A kept statement is reset however its walk ends, so it holds no read open.
        struct Reset {
            sqlite3_stmt *stmt;
            ~Reset() { sqlite3_reset(stmt); }
        } reset{read.prepared.get()};
        sqlite3_stmt *stmt = read.prepared.get();
        const int count = int(read.columns.size());
        while (read.prepared.step() == SQLITE_ROW) {
            std::vector<Value> row;
            row.reserve(std::size_t(count));
            for (int column = 0; column < count; ++column)
                row.push_back(readValue(stmt, column, read.timeColumns[std::size_t(column)]));
            rows.push_back(std::move(row));
        }
    }
    m_columns = read.columns;
    if (cache && fresh)
        cache->statements.emplace(statement.sql, std::move(*fresh));
    m_rows = std::move(rows);
    m_position = 0;
    m_open = true;
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw DatabaseError(kObjectClosed);
}

bool Recordset::EOF_() const
{
    requireOpen();
    return m_position >= m_rows.size();
}

Value Recordset::Fields(int position) const
{
    requireOpen();
    if (position < 0 || std::size_t(position) >= m_columns.size())
        throw DatabaseError(kNoSuchField);
    if (m_position >= m_rows.size())
        throw DatabaseError(kNoCurrentRecord);
    return m_rows[m_position][std::size_t(position)];
}

Value Recordset::Fields(const QString &name) const
{
    requireOpen();
    for (std::size_t column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column].compare(name, Qt::CaseInsensitive) == 0)
            return Fields(int(column));
    }
    throw DatabaseError(kNoSuchField);
}

void Recordset::MoveNext()
{
    requireOpen();
    if (m_position >= m_rows.size())
        throw DatabaseError(kNoCurrentRecord);
    ++m_position;
}

qint64 Recordset::RecordCount() const
{
    requireOpen();
    return qint64(m_rows.size());
}

int Recordset::state() const { return m_open ? adStateOpen : adStateClosed; }

void Recordset::Close()
{
    requireOpen();
    m_open = false;
    m_columns.clear();
    m_rows.clear();
    m_position = 0;
}

} // namespace platform::db
