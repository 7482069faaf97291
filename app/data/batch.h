#pragma once
// A list of writes that run together in one transaction (or inside the
// caller's). Integrity problems known when a write is added stop the batch
// before anything runs; the rest roll the whole batch back.

#include "data/statements.h"
#include "data/tables.h"
#include "sync/sqliteconnection.h"

#include <functional>
#include <vector>

namespace db {

class Batch {
public:
    template <class Table>
    void insert(const typename Table::Companion &c, bool orIgnore = false)
    {
        check<Table>(c, true);
        add([c, orIgnore](SqliteConnection &conn) { runInsert<Table>(conn, c, orIgnore); });
    }

    template <class Table>
    void update(const typename Table::Companion &c, const Where &where)
    {
        check<Table>(c, false);
        const Statement s = updateStatement(Table::tableName(), c.columnValues(), where);
        if (!s.sql.isEmpty())
            add(s);
    }

    // Makes the companion the row of its id: an update when the row exists,
    // else an insert (a companion without id is always inserted, with a new
    // id). Existence is read inside the batch's transaction, so each row is
    // written exactly once and nothing can slip in between.
    template <class Table>
    void upsert(const typename Table::Companion &c)
    {
        check<Table>(c, false);
        add([c](SqliteConnection &conn) {
            if (c.id.present()) {
                static const QString exists = QStringLiteral("SELECT 1 FROM \"%1\" WHERE \"id\" = ?").arg(Table::tableName());
                if (conn.hasRow(exists, {c.id.get()})) {
                    const Statement s = updateStatement(Table::tableName(), c.columnValues(), whereIdEquals(c.id.get()));
                    if (!s.sql.isEmpty())
                        conn.execute(s.sql, s.params);
                    return;
                }
            }
            runInsert<Table>(conn, c, false);
        });
    }

    void deleteWhere(const QString &table, const Where &where) { add(deleteStatement(table, where)); }
    void add(Statement s);
    void add(std::function<void(SqliteConnection &)> op) { m_ops.push_back(std::move(op)); }

    bool isEmpty() const { return m_ops.empty(); }
    size_t size() const { return m_ops.size(); }
    // Runs every write in order on a connection that is inside a transaction.
    void runOn(SqliteConnection &conn) const;
    // Runs the writes in order from the one at from until budgetMs have
    // passed (one at least); the place of the next write, size() when done.
    size_t runOn(SqliteConnection &conn, size_t from, qint64 budgetMs) const;

private:
    template <class Table>
    static void check(const typename Table::Companion &c, bool inserting)
    {
        const QList<IntegrityProblem> problems = Table::checkIntegrity(c, inserting);
        if (!problems.isEmpty())
            throw IntegrityError(Table::tableName(), problems);
    }

    template <class Table>
    static void runInsert(SqliteConnection &conn, const typename Table::Companion &c, bool orIgnore)
    {
        check<Table>(c, true);
        ColumnValues values = c.columnValues();
        if (!c.id.present())
            values.prepend({QStringLiteral("id"), SqlValue(newUuidDefault())});
        const Statement s = insertStatement(Table::tableName(), values, orIgnore);
        conn.execute(s.sql, s.params);
    }

    std::vector<std::function<void(SqliteConnection &)>> m_ops;
};

} // namespace db
