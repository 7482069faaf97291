#pragma once
// The watch of a list's rows: the user's rows of a table in list order, and
// after a commit that names the changed rows by id only those rows again.

#include "data/appdatabase.h"
#include "data/tablewrites.h"
#include "data/watchquery.h"

namespace db {

template <class Table>
WatchQuery *watchListRows(AppDatabase &database, const QString &userId, QObject *parent)
{
    const Statement all = watchStatement<Table>(userId);
    WatchQuery *watch = database.watch(all.sql, all.params, {Table::tableName()}, parent);
    // "+" keeps the planner off the user's index, which would walk all their rows: the ids pick the rows.
    const Statement byIds = selectStatement(
        Table::tableName(),
        {QStringLiteral("+\"user_id\" = ? AND \"id\" IN (SELECT value FROM json_each(?))"), {userId}});
    watch->setKeyedReread(byIds.sql, byIds.params);
    return watch;
}

} // namespace db
