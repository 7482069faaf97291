/*
 * Runs the collected writes in the order they were added, in one go or in slices of time.
 */
#include "batch.h"

#include <QElapsedTimer>

namespace db {

void Batch::add(Statement s)
{
    m_ops.push_back([s = std::move(s)](SqliteConnection &conn) { conn.execute(s.sql, s.params); });
}

void Batch::runOn(SqliteConnection &conn) const
{
    for (const auto &op : m_ops)
        op(conn);
}

size_t Batch::runOn(SqliteConnection &conn, size_t from, qint64 budgetMs) const
{
    QElapsedTimer clock;
    clock.start();
    size_t next = from;
    while (next < m_ops.size()) {
        m_ops[next++](conn);
        // Tested after the write, so even a budget of 0 moves on by one write per call.
        if (clock.elapsed() >= budgetMs)
            break;
    }
    return next;
}

} // namespace db
