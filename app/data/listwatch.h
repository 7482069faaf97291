#pragma once
// The watch of a list's rows: the user's rows of a table in list order, and
// after a commit that names the changed rows by id only those rows again.
// A paged watch reads the first screen's rows first and the rest in pages,
// each the rows after the last one read in list order, through the user's
// sort index.

#include "data/appdatabase.h"
#include "data/tablewrites.h"
#include "data/watchquery.h"

namespace db {

// Rows the first read of a paged list takes: more than a tall window shows.
inline constexpr int kFirstScreenRows = 48;
// Rows of each later page: a few milliseconds of reading each (several make one turn of the event loop).
inline constexpr int kListPageRows = 2000;

template <class Table>
WatchQuery *watchListRows(AppDatabase &database, const QString &userId, QObject *parent, bool paged = false)
{
    // The bodies come as references, read again when shown (the table's list columns).
    const QString columns = Table::listColumnsSql();
    const QString order = QStringLiteral("\"sort_order\", \"created_at\", \"id\"");
    const Statement all = selectStatement(Table::tableName(), {QStringLiteral("\"user_id\" = ?"), {userId}}, order, columns);
    WatchQuery *watch = database.watch(all.sql, all.params, {Table::tableName()}, parent);
    // "+" keeps the planner off the user's index, which would walk all their rows: the ids pick the rows.
    const QString byIdsWhere = QStringLiteral("+\"user_id\" = ? AND \"id\" IN (SELECT value FROM json_each(?))");
    const Statement byIds = selectStatement(Table::tableName(), {byIdsWhere, {userId}}, {}, columns);
    watch->setKeyedReread(byIds.sql, byIds.params);
    if (!paged)
        return watch;
    // After the key (sort order, creation time, id) of the last row read; the
    // first term lets the planner start at that sort order in the index.
    const QString after =
        QStringLiteral("\"sort_order\" >= ? AND (\"sort_order\", \"created_at\", \"id\") > (?, ?, ?)");
    PagedRead paging;
    paging.firstRows = kFirstScreenRows;
    paging.pageRows = kListPageRows;
    // The lower bound on the sort order is what makes the planner walk the
    // sort index: with the user's id alone it takes the category index and
    // sorts every row of the user to return the first few (180 ms at 100,000).
    paging.firstSql =
        selectStatement(Table::tableName(), {QStringLiteral("\"user_id\" = ? AND \"sort_order\" >= -9e999"), {}}, order,
                        columns)
            .sql
        + QStringLiteral(" LIMIT ?");
    paging.pageSql =
        selectStatement(Table::tableName(), {QStringLiteral("\"user_id\" = ? AND ") + after, {}}, order, columns).sql
        + QStringLiteral(" LIMIT ?");
    paging.keyedReadSql =
        selectStatement(Table::tableName(), {byIdsWhere + QStringLiteral(" AND NOT (") + after + QLatin1Char(')'), {}},
                        {}, columns)
            .sql;
    paging.params = {userId};
    paging.keyColumns = {QStringLiteral("sort_order"), QStringLiteral("sort_order"), QStringLiteral("created_at"),
                         QStringLiteral("id")};
    watch->setPaging(std::move(paging));
    return watch;
}

// A paged list that is shown grouped by the active rows of another table, in
// that table's list order (prompts under their categories): the screen shows
// first the first active rows of the first groups, which the first rows in
// list order need not be (a library whose prompts were added to one
// category, then another, and back). They are read through the index of the
// user's groups and sort orders, a few from each group.
template <class Table, class GroupTable>
WatchQuery *watchGroupedListRows(AppDatabase &database, const QString &userId, const QString &groupColumn,
                                 QObject *parent)
{
    WatchQuery *watch = watchListRows<Table>(database, userId, parent, true);
    PagedRead paging = *watch->paging();
    // ?1: the user's id; ?2: the limit.
    paging.screenSql =
        QStringLiteral(
            "SELECT %4 FROM (SELECT \"id\" AS gid, \"sort_order\" AS gs, \"created_at\" AS gc FROM \"%1\" "
            "WHERE \"user_id\" = ?1 AND \"deleted_at\" IS NULL) g JOIN \"%2\" e ON e.\"id\" IN "
            "(SELECT \"id\" FROM \"%2\" WHERE \"user_id\" = ?1 AND \"%3\" = g.gid AND \"deleted_at\" IS NULL "
            "AND \"sort_order\" >= -9e999 ORDER BY \"sort_order\", \"created_at\", \"id\" LIMIT ?2) "
            "ORDER BY g.gs, g.gc, g.gid, e.\"sort_order\", e.\"created_at\", e.\"id\" LIMIT ?2")
            .arg(GroupTable::tableName(), Table::tableName(), groupColumn, Table::listColumnsSql(QStringLiteral("e")));
    watch->setPaging(std::move(paging));
    return watch;
}

} // namespace db
