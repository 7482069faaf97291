/*
 * Walks the upload queue by remembering the last operation id it returned and querying for the run
 * after it. Reading deletes nothing, so nextCrudTransaction(), which starts a new cursor each
 * time, gives the same transaction until its entries are removed.
 */
#include "crudtransactioncursor.h"

#include "sync/connectionpool.h"
#include "sync/syncdatabase.h"

namespace {
// Each recursion adds the row with the next id while tx_id stays the same: ids 4, 5, 6 with tx_id
// 1, 1, 2 give 4 and 5. A gap in the ids also ends the run.
const QString kTransactionQuery =
    QStringLiteral("WITH RECURSIVE crud_entries AS (\n"
                   "  SELECT id, tx_id, data FROM ps_crud WHERE id = (SELECT min(id) FROM ps_crud WHERE id > ?)\n"
                   "  UNION ALL\n"
                   "  SELECT ps_crud.id, ps_crud.tx_id, ps_crud.data FROM ps_crud\n"
                   "    INNER JOIN crud_entries ON crud_entries.id + 1 = rowid\n"
                   "  WHERE crud_entries.tx_id = ps_crud.tx_id\n"
                   ")\n"
                   "SELECT * FROM crud_entries;\n");
} // namespace

std::optional<CrudTransaction> CrudTransactionCursor::next()
{
    const SqlRows rows = m_pool.read(kTransactionQuery, {m_lastOpId});
    if (rows.isEmpty())
        return std::nullopt;
    QList<CrudEntry> entries;
    entries.reserve(rows.size());
    for (const SqlRow &row : rows)
        entries << CrudEntry::fromRow(row);
    // Moved on only after every row was parsed, so a call that throws leaves the cursor in place.
    m_lastOpId = entries.last().opId();
    const qint64 txId = entries.last().transactionId();
    return CrudTransaction(m_pool, txId, std::move(entries));
}

CrudTransactionCursor crudTransactions(SyncDatabase &database)
{
    return CrudTransactionCursor(database.pool());
}

std::optional<CrudTransaction> nextCrudTransaction(SyncDatabase &database)
{
    return nextCrudTransaction(database.pool());
}

std::optional<CrudTransaction> nextCrudTransaction(ConnectionPool &pool)
{
    return CrudTransactionCursor(pool).next();
}
