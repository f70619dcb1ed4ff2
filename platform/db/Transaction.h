#pragma once
// One unit of work on a connection: its statements take effect together or not
// at all. It starts as a writer (BEGIN IMMEDIATE), so a test and the change that
// depends on it see no other writer in between: a second writer waits at the
// start (the connection's busy timeout) rather than failing half way. A reader
// (BEGIN) only gives several reads one consistent view, also of a read-only file.

#include "platform/db/Database.h"

#include <type_traits>

namespace platform::db {

class Transaction {
public:
    enum class Kind { Write, Read };
    explicit Transaction(Connection &connection, Kind kind = Kind::Write);
    // Rolls back unless committed.
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_open = true;
};

// Runs work in one transaction and returns its result.
template <class Work>
auto inTransaction(Connection &connection, Work &&work)
{
    Transaction transaction(connection);
    if constexpr (std::is_void_v<decltype(work())>) {
        work();
        transaction.commit();
    } else {
        auto result = work();
        transaction.commit();
        return result;
    }
}

} // namespace platform::db
