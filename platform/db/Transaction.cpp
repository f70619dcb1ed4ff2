#include "platform/db/Transaction.h"

namespace platform::db {

Transaction::Transaction(Connection &connection, Kind kind) : m_connection(connection)
{
    m_connection.Execute({kind == Kind::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {}});
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_connection.Execute({QStringLiteral("ROLLBACK"), {}});
    } catch (const Error &) {
        // SQLite may have rolled back on its own; the failure that ended the work is the one to tell.
    }
}

void Transaction::commit()
{
    m_connection.Execute({QStringLiteral("COMMIT"), {}});
    m_open = false;
}

} // namespace platform::db
