#include "store/Transaction.h"

namespace store {

Transaction::Transaction(platform::db::Connection &db, Kind kind) : m_db(db)
{
    m_db.Execute({kind == Kind::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {}});
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_db.Execute({QStringLiteral("ROLLBACK"), {}});
    } catch (const platform::Error &) {
        // SQLite may have rolled back on its own; the failure that got us here is the one to tell.
    }
}

void Transaction::commit()
{
    m_db.Execute({QStringLiteral("COMMIT"), {}});
    m_open = false;
}

} // namespace store
