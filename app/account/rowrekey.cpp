#include "account/rowrekey.h"

#include "data/tables.h"
#include "sync/sqliteconnection.h"

namespace {

// The eleven columns, the id first, in the order both statements use.
const QString kCategoryColumns = QStringLiteral("id, user_id, origin_id, name, color, icon, created_at, updated_at, "
                                                "deleted_at, sort_order, last_modified_by");
const QString kPromptColumns = QStringLiteral("id, user_id, origin_id, category_id, title, prompt, created_at, "
                                              "updated_at, deleted_at, sort_order, last_modified_by");
constexpr int kPromptCategoryIndex = 3;

// Copies the row under a fresh id and deletes the old one; the fresh id, or
// an empty text when no row has the id any more.
QString copyUnderFreshId(SqliteConnection &tx, const QString &table, const QString &columns, const QString &id,
                         const QHash<QString, QString> *categoryIds)
{
    const auto row = tx.queryOne(
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE id = ?"), {id});
    if (!row)
        return {};
    SqlParams values = row->values();
    const QString fresh = db::newUuidDefault();
    values[0] = fresh;
    if (categoryIds && values[kPromptCategoryIndex].isText()) {
        const auto moved = categoryIds->constFind(values[kPromptCategoryIndex].text());
        if (moved != categoryIds->cend())
            values[kPromptCategoryIndex] = *moved;
    }
    tx.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
    tx.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE id = ?"), {id});
    return fresh;
}

} // namespace

RekeyedRows rekeyHeldRows(SqliteConnection &tx, const QStringList &categoryIds, const QStringList &promptIds,
                          const QString &now)
{
    RekeyedRows out;
    const QString categories = QStringLiteral("prompt_categories");
    const QString prompts = QStringLiteral("prompt_entries");
    for (const QString &id : categoryIds) {
        if (out.categories.contains(id))
            continue;
        if (const QString fresh = copyUnderFreshId(tx, categories, kCategoryColumns, id, nullptr); !fresh.isEmpty())
            out.categories.insert(id, fresh);
    }
    for (const QString &id : promptIds) {
        if (out.prompts.contains(id))
            continue;
        if (const QString fresh = copyUnderFreshId(tx, prompts, kPromptColumns, id, &out.categories); !fresh.isEmpty())
            out.prompts.insert(id, fresh);
    }
    // The account's own prompts of a re-keyed category move with it. The new
    // time makes the change go through the guarded patch, and win there.
    for (auto it = out.categories.cbegin(); it != out.categories.cend(); ++it)
        tx.execute(QStringLiteral("UPDATE prompt_entries SET category_id = ?, updated_at = ? WHERE category_id = ?"),
                   {it.value(), now, it.key()});
    return out;
}
