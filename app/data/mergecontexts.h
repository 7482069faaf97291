#pragma once
// The records the merge of local data into an account fills before it
// works on row maps, the questions it asks of them, and the deletion
// markers it writes for items deleted locally.

#include "data/sortplacement.h"

namespace rowmaps {

// Filled before local data is imported into another user's account.
struct CrossUserImportContext {
    RowIndex remoteCategoriesByOrigin;
    RowIndex remotePromptsByOrigin;
    QList<SortPlacementItem> remoteCategorySortItems; // the account's live rows
    QList<SortPlacementItem> remotePromptSortItems;

    // The account's live items the merge does not write.
    QList<SortPlacementItem> remoteOnlyCategorySortRows(const QSet<QString> &writtenIds) const;
    QList<SortPlacementItem> remoteOnlyPromptSortRows(const QSet<QString> &writtenIds) const;
};

// Filled before local data is merged back into the same user's account.
struct SameUserMergeContext {
    RowIndex remoteCategoriesById;
    RowIndex remotePromptsById;
    RowIndex remoteCategoriesByOrigin;
    RowIndex remotePromptsByOrigin;
    QList<SortPlacementItem> remoteCategorySortItems;
    QList<SortPlacementItem> remotePromptSortItems;
    // Snapshot items no longer among the local rows: id -> the updated_at
    // recorded for them, and id -> their origin id.
    OrderedHash<QString> deletedCategories;
    OrderedHash<QString> deletedPrompts;
    OrderedHash<QString> categoryOriginIds;
    OrderedHash<QString> promptOriginIds;

    bool isNewerThanMatchingCategory(const RowMap &staged) const;
    bool isNewerThanMatchingPrompt(const RowMap &staged) const;
    QList<SortPlacementItem> remoteOnlyCategorySortRowsSameUser(const QSet<QString> &writtenIds) const;
    QList<SortPlacementItem> remoteOnlyPromptSortRowsSameUser(const QSet<QString> &writtenIds) const;
};

// The staging snapshot against the current local rows. For each item the
// snapshot held and the local rows no longer do, the updated_at and the
// origin id the snapshot recorded, when it recorded one.
struct StagingDelta {
    QSet<QString> changedCategories;
    QSet<QString> changedPrompts;
    QSet<QString> deletedCategories;
    QSet<QString> deletedPrompts;
    OrderedHash<QString> deletedCategoryUpdatedAts;
    OrderedHash<QString> deletedPromptUpdatedAts;
    OrderedHash<QString> deletedCategoryOriginIds;
    OrderedHash<QString> deletedPromptOriginIds;

    bool hasChanges() const
    {
        return !changedCategories.isEmpty() || !changedPrompts.isEmpty() || !deletedCategories.isEmpty()
            || !deletedPrompts.isEmpty();
    }
};

// What a merge inserted or updated, whether it kept the local ids, and the
// account's live items it left alone (the context its sort orders are
// normalised against once they are downloaded).
struct MergeResult {
    QSet<QString> categoryIds;
    QSet<QString> promptIds;
    bool preserveIds = false;
    QList<SortPlacementItem> remoteOnlyCategorySortItems;
    QList<SortPlacementItem> remoteOnlyPromptSortItems;
    // The staged rows the merge dealt with (written, or left to the
    // account's own version of the item): only these leave the local tables.
    // None when it dealt with every staged row.
    std::optional<QStringList> handledStagedCategoryIds = {};
    std::optional<QStringList> handledStagedPromptIds = {};
    // Prompts written under another id than they had staged: old -> new.
    QHash<QString, QString> promptIdChanges = {};
};

// Rows of values in column order that mark deleted prompts as
// deleted in the account, unless the account's copy changed after the time
// recorded for the deleted item.
QList<SqlParams> promptTombstoneRows(const SameUserMergeContext &context, const QString &modifier,
                                     const QString &userId);
QList<SqlParams> categoryTombstoneRows(const SameUserMergeContext &context, const QString &modifier,
                                       const QString &userId);

// A row of the duplicate sort-order query (sort_order, count, ids, origin_ids).
OrderedMap duplicateGroupSummary(const RowMap &row);
OrderedMap changeCountsSummary(const StagingDelta &delta);
bool hasChangedIds(const MergeResult &result);

} // namespace rowmaps
