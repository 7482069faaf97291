/*
 * Removes an uploaded transaction from the queue and moves the checkpoint marker in the same write
 * transaction, so neither change is committed without the other. complete() passes the last
 * operation id and the checkpoint by value to a free coroutine, so the task does not refer to the
 * CrudTransaction; the pool is passed as a pointer and must outlive the task.
 */
#include "crudtransaction.h"

#include "sync/checkpointtarget.h"
#include "sync/connectionpool.h"

#include <QStringList>

namespace {
QCoro::Task<void> completeUpTo(ConnectionPool *pool, qint64 lastOpId, std::optional<QString> writeCheckpoint)
{
    std::function<void(SqliteConnection &)> work = [lastOpId, writeCheckpoint](SqliteConnection &c) {
        c.execute(QStringLiteral("DELETE FROM ps_crud WHERE id <= ?"), {lastOpId});
        // Asked after the delete: an entry queued meanwhile with a higher id keeps the marker
        // awaiting, even when a checkpoint was given.
        if (writeCheckpoint && !c.queryOne(QStringLiteral("SELECT 1 FROM ps_crud LIMIT 1")))
            CheckpointTarget::store(c, *writeCheckpoint);
        else
            CheckpointTarget::markAwaiting(c);
    };
    auto write = pool->writeTransaction(std::move(work));
    co_await std::move(write);
}
} // namespace

CrudTransaction::CrudTransaction(ConnectionPool &pool, qint64 transactionId, QList<CrudEntry> entries)
    : m_pool(&pool), m_transactionId(transactionId), m_entries(std::move(entries))
{
}

QCoro::Task<void> CrudTransaction::complete(std::optional<QString> writeCheckpoint) const
{
    return completeUpTo(m_pool, lastOpId(), std::move(writeCheckpoint));
}

QString CrudTransaction::toString() const
{
    QStringList entries;
    for (const CrudEntry &e : m_entries)
        entries << e.toString();
    return QStringLiteral("CrudTransaction<") + QString::number(m_transactionId) + QStringLiteral(", [")
           + entries.join(QStringLiteral(", ")) + QStringLiteral("]>");
}
