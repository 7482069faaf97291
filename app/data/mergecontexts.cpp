/*
 * Answers a merge's questions from indexes and lists filled beforehand, and builds the rows that
 * carry local deletions into the account. A deletion is matched to the account's row by id, then
 * by origin id, and yields a row only if that row has not changed since the recorded time. The
 * context methods pass the category or prompt half of their data to shared helpers, and the
 * summaries at the end condense results into small maps.
 */
#include "mergecontexts.h"

#include "data/stagedrows.h"

namespace rowmaps {

namespace {

// Null or empty text gives an empty list, which lets the caller leave the key out; longer lists
// are cut to the first kMaxSamples parts.
QVariantList firstParts(const QVariant &value)
{
    QVariantList out;
    const auto text = nonEmptyTextOrNull(value);
    if (!text)
        return out;
    for (const QString &part : text->split(QLatin1Char(',')).mid(0, kMaxSamples))
        out << part;
    return out;
}

bool isInteger(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The account's copy of each deleted item, in the trash since the time
// recorded for it, under its id and the merging user.
QList<SqlParams> tombstones(db::TableShape shape, const OrderedHash<QString> &deleted, const RowIndex &byId,
                            const OrderedHash<QString> &originIds, const RowIndex &byOrigin, const QString &modifier,
                            const QString &userId)
{
    QList<SqlParams> rows;
    for (const QString &id : deleted.keys()) {
        const RowMap *target = byId.find(id);
        // The account may hold the item under another id, so the origin id recorded for the
        // deleted item is tried when its own id finds nothing.
        if (!target) {
            if (const auto origin = nonEmptyTextOrNull(originIds.value(id)))
                target = byOrigin.find(*origin);
        }
        // The account has no copy, so there is nothing to mark.
        if (!target)
            continue;
        const auto deletedAt = asDateTimeOrNull(deleted.value(id));
        // Without a readable time the deletion cannot be weighed against the account's version, so
        // the item is left as it is.
        if (!deletedAt)
            continue;
        const auto targetUpdated = asDateTimeOrNull(target->value(QStringLiteral("updated_at")));
        // Only a strictly later change in the account wins. With a recorded time of 10:00, a row
        // updated at 10:05 is left alone, while one updated at 10:00, or with no readable
        // updated_at, is marked deleted.
        if (targetUpdated && targetUpdated->microsSinceEpoch() > deletedAt->microsSinceEpoch())
            continue;
        // The recorded time, not the current one, goes into both updated_at and deleted_at, in
        // UTC.
        const QString stamp = deletedAt->toUtc().toIsoUtc();
        rows << db::rowValues(shape, [&](const QString &column) -> SqlValue {
            // The row must carry the account's id: if local "a1" was matched by origin to the
            // account's "b7", writing "a1" would mark the wrong id. The local id serves only when
            // the matched row has none.
            if (column == QLatin1String("id"))
                return rowId(*target).value_or(id);
            if (column == QLatin1String("user_id"))
                return userId;
            if (column == QLatin1String("updated_at") || column == QLatin1String("deleted_at"))
                return stamp;
            if (column == QLatin1String("last_modified_by"))
                return modifier;
            // Every other column repeats the account's own value, so the marker changes nothing
            // else in the item.
            return sqlValueOf(target->value(column));
        });
    }
    return rows;
}

} // namespace

QList<SortPlacementItem> CrossUserImportContext::remoteOnlyCategorySortRows(const QSet<QString> &writtenIds) const
{
    return filterRowsByIdSet(remoteCategorySortItems, writtenIds);
}

QList<SortPlacementItem> CrossUserImportContext::remoteOnlyPromptSortRows(const QSet<QString> &writtenIds) const
{
    return filterRowsByIdSet(remotePromptSortItems, writtenIds);
}

bool SameUserMergeContext::isNewerThanMatchingCategory(const RowMap &staged) const
{
    // Both indexes must be filled before this is asked, since the match may come from either the
    // id or the origin.
    return isNewerRow(staged, findMatchingRow(staged, remoteCategoriesById, remoteCategoriesByOrigin));
}

bool SameUserMergeContext::isNewerThanMatchingPrompt(const RowMap &staged) const
{
    return isNewerRow(staged, findMatchingRow(staged, remotePromptsById, remotePromptsByOrigin));
}

QList<SortPlacementItem> SameUserMergeContext::remoteOnlyCategorySortRowsSameUser(const QSet<QString> &writtenIds) const
{
    return filterRowsByIdSet(remoteCategorySortItems, writtenIds);
}

QList<SortPlacementItem> SameUserMergeContext::remoteOnlyPromptSortRowsSameUser(const QSet<QString> &writtenIds) const
{
    return filterRowsByIdSet(remotePromptSortItems, writtenIds);
}

QList<SqlParams> promptTombstoneRows(const SameUserMergeContext &context, const QString &modifier,
                                     const QString &userId)
{
    // The id index, origin index and recorded origin ids must all be those of prompts; the shape
    // chooses the columns, and nothing here checks that they agree.
    return tombstones(db::TableShape::Prompts, context.deletedPrompts, context.remotePromptsById,
                      context.promptOriginIds, context.remotePromptsByOrigin, modifier, userId);
}

QList<SqlParams> categoryTombstoneRows(const SameUserMergeContext &context, const QString &modifier,
                                       const QString &userId)
{
    return tombstones(db::TableShape::Categories, context.deletedCategories, context.remoteCategoriesById,
                      context.categoryOriginIds, context.remoteCategoriesByOrigin, modifier, userId);
}

OrderedMap duplicateGroupSummary(const RowMap &row)
{
    OrderedMap m;
    const QVariant sort = row.value(QStringLiteral("sort_order"));
    // The sort order may arrive as an integer or a double and is always stored as a double. A
    // value of another type, null included, leaves its key out, so readers of the summary must
    // expect gaps.
    if (isInteger(sort) || sort.metaType().id() == QMetaType::Double)
        m.insert(QStringLiteral("sortOrder"), sort.toDouble());
    const QVariant count = row.value(QStringLiteral("count"));
    if (isInteger(count))
        m.insert(QStringLiteral("count"), count.toLongLong());
    if (const QVariantList ids = firstParts(row.value(QStringLiteral("ids"))); !ids.isEmpty())
        m.insert(QStringLiteral("ids"), ids);
    if (const QVariantList origins = firstParts(row.value(QStringLiteral("origin_ids"))); !origins.isEmpty())
        m.insert(QStringLiteral("originIds"), origins);
    return m;
}

OrderedMap changeCountsSummary(const StagingDelta &delta)
{
    // All four keys are present even when a count is zero, unlike in duplicateGroupSummary.
    return {{QStringLiteral("changedCategories"), qint64(delta.changedCategories.size())},
            {QStringLiteral("changedPrompts"), qint64(delta.changedPrompts.size())},
            {QStringLiteral("deletedCategories"), qint64(delta.deletedCategories.size())},
            {QStringLiteral("deletedPrompts"), qint64(delta.deletedPrompts.size())}};
}

// Looks only at the ids written; staged rows merely handled, or ids changed, do not count.
bool hasChangedIds(const MergeResult &result) { return !result.categoryIds.isEmpty() || !result.promptIds.isEmpty(); }

} // namespace rowmaps
