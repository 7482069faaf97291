#pragma once
// Building blocks of the store commands: the write time stamp, upserts and
// sort-order rewrites added to a batch, and small checks on records.

#include "data/batch.h"
#include "data/records.h"
#include "data/statements.h"

#include <QHash>

#include <optional>

namespace db {

DateTime nowUtc();

// Makes each companion the row of its id, inserting where none exists.
template <class Table>
void addUpsertStatements(Batch &batch, const QList<typename Table::Companion> &companions)
{
    for (const auto &c : companions)
        batch.upsert<Table>(c);
}

// Sets sort_order, updated_at and last_modified_by of each listed row,
// in the list's order.
template <class Table>
void addSortOrderStatements(Batch &batch, const QList<QPair<QString, double>> &sortOrders, const DateTime &stamp,
                            const QString &deviceId)
{
    if (sortOrders.isEmpty())
        return;
    typename Table::Companion c;
    c.updatedAt = stamp;
    c.sortOrder = sortOrders.front().second;
    c.lastModifiedBy = std::optional<QString>(deviceId);
    batch.update<Table>(c, whereIdEquals(sortOrders.front().first));
    // Every row takes the first row's statement with its own sort order and id: a reorder of 100,000 rows
    // builds its batch without making 100,000 texts.
    const ColumnValues values = c.columnValues();
    const Statement first = updateStatement(Table::tableName(), values, whereIdEquals(sortOrders.front().first));
    qsizetype sortAt = 0;
    while (values.at(sortAt).first != QLatin1String("sort_order"))
        ++sortAt;
    for (qsizetype i = 1; i < sortOrders.size(); ++i) {
        SqlParams params;
        params.reserve(first.params.size());
        for (qsizetype p = 0; p + 1 < first.params.size(); ++p)
            params.append(p == sortAt ? SqlValue(sortOrders.at(i).second) : first.params.at(p));
        params.append(SqlValue(sortOrders.at(i).first));
        batch.add(Statement{first.sql, std::move(params)});
    }
}

// True when title, body or category differ.
bool promptContentDiffers(const model::PromptEntry &current, const model::PromptEntry &incoming);

// Keeps, the first time an id is seen in one command, the sort order that
// `pending` held for it before the command (nothing when it held none).
void rememberPreviousSortOrder(QHash<QString, std::optional<double>> &previous, const QString &id, bool hadEntry,
                               double oldValue);
// Puts the kept values back after a failed batch.
void restorePendingSortOrders(QHash<QString, double> &pending, const QHash<QString, std::optional<double>> &previous);

} // namespace db
