#pragma once
// Reads the upload queue as transactions, oldest first: each is the run of
// consecutive queue ids that share one `tx_id`, starting at the smallest id
// above the previous transaction. Each step is one read, so a consumer that
// stops early reads no more.

#include "sync/crudtransaction.h"

#include <optional>

class ConnectionPool;
class SyncDatabase;

class CrudTransactionCursor {
public:
    explicit CrudTransactionCursor(ConnectionPool &pool) : m_pool(pool) {}

    // The next transaction; nothing once the queue has no more. Throws for a
    // malformed queue row.
    std::optional<CrudTransaction> next();

private:
    ConnectionPool &m_pool;
    qint64 m_lastOpId = -1;
};

CrudTransactionCursor crudTransactions(SyncDatabase &database);
// The oldest queued transaction, or nothing when the queue is empty.
std::optional<CrudTransaction> nextCrudTransaction(SyncDatabase &database);
std::optional<CrudTransaction> nextCrudTransaction(ConnectionPool &pool);
