#pragma once
// One transaction on a connection, rolled back unless committed, so a failure half
// way leaves the database as it was. A write transaction takes the write lock at
// once, so no other writer slips in between a check and the insert it allows; a
// read transaction only gives several reads one consistent view (and works on a
// file that cannot be written).

#include "platform/db/Database.h"

namespace store {

class Transaction {
public:
    enum class Kind { Write, Read };
    explicit Transaction(platform::db::Connection &db, Kind kind = Kind::Write);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    platform::db::Connection &m_db;
    bool m_open = true;
};

} // namespace store
