#include "batch.h"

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

} // namespace db
