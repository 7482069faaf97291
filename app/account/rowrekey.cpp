#include "account/rowrekey.h"

#include "data/stagedrows.h"
#include "sync/sqliteconnection.h"

#include <QUuid>

namespace {

// Copies the row under a fresh id and deletes the old one; the fresh id, or
// an empty text when no row has the id any more.
QString copyUnderFreshId(SqliteConnection &tx, db::TableShape shape, const QString &id,
                         const QHash<QString, QString> *categoryIds)
{
    const auto row = db::selectSyncedRow(tx, shape, id);
    if (!row)
        return {};
    SqlParams values = row->values();
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
    values[db::columnIndex(shape, QStringLiteral("id"))] = fresh;
    if (categoryIds) {
        SqlValue &category = values[db::columnIndex(shape, QStringLiteral("category_id"))];
        if (category.isText()) {
            const auto moved = categoryIds->constFind(category.text());
            if (moved != categoryIds->cend())
                category = *moved;
        }
    }
    db::insertSyncedRow(tx, shape, values);
    db::deleteSyncedRow(tx, shape, id);
    return fresh;
}

} // namespace

RekeyedRows rekeyHeldRows(SqliteConnection &tx, const QStringList &categoryIds, const QStringList &promptIds,
                          const QString &now)
{
    RekeyedRows out;
    for (const QString &id : categoryIds) {
        if (out.categories.contains(id))
            continue;
        if (const QString fresh = copyUnderFreshId(tx, db::TableShape::Categories, id, nullptr); !fresh.isEmpty())
            out.categories.insert(id, fresh);
    }
    for (const QString &id : promptIds) {
        if (out.prompts.contains(id))
            continue;
        if (const QString fresh = copyUnderFreshId(tx, db::TableShape::Prompts, id, &out.categories); !fresh.isEmpty())
            out.prompts.insert(id, fresh);
    }
    // The account's own prompts of a re-keyed category move with it. The new
    // time makes the change go through the guarded patch, and win there.
    for (auto it = out.categories.cbegin(); it != out.categories.cend(); ++it)
        tx.execute(QStringLiteral("UPDATE prompt_entries SET category_id = ?, updated_at = ? WHERE category_id = ?"),
                   {it.value(), now, it.key()});
    return out;
}
