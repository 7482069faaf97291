/*
 * Collects the account rows that a merge of this device's staged rows is compared with, and
 * returns them as one context. Both entry points take the same path: demand a session, read the
 * staged rows, gather their origin ids (the same-user merge also their ids), look those up in the
 * two tables, page through the live rows for sort orders, then log the counts. The requests run
 * one after another and a failure leaves as an exception, so a caller gets a full context or none.
 * The database is held by reference across the waits and must outlive the task.
 */
#include "account/remoterows.h"

#include "account/backend.h"
#include "account/localstaging.h"
#include "account/sessionservice.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/privacy.h"
#include "data/stagedrows.h"
#include "sync/syncdatabase.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace staging {

using namespace rowmaps;

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }

// The client is looked up for each request, so a loop that goes on after a wait does not reuse a
// pointer from before it. A null client becomes a StateError here.
RestClient &rest()
{
    RestClient *client = backendRest();
    if (!client)
        throw StateError(QStringLiteral("The backend client is not initialized."));
    return *client;
}

QStringList sortedList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.removeAll(QString());
    list.sort(); // the same requests for the same ids
    return list;
}

// Sends at most kRemoteIdChunk values per request and joins the answers in request order: 250 ids
// go out as 100, 100 and 50. One value may bring back several rows; choosing among them is left to
// the callers.
QCoro::Task<QList<RowMap>> fetchIn(QString columns, QString column, QSet<QString> values, QString table, QString userId)
{
    QList<RowMap> rows;
    for (const QStringList &chunk : chunkList(sortedList(values), kRemoteIdChunk)) {
        auto select = rest().select(table, columns,
                                    {RestFilter::eq(QStringLiteral("user_id"), userId), RestFilter::in(column, chunk)});
        const QJsonArray page = co_await std::move(select);
        for (const QJsonValue &v : page)
            rows << mapEntryOf(v.toObject());
    }
    co_return rows;
}

// Throws a StateError with the caller's own message when the refresh yields no session. Both entry
// points await it first, so without a session neither a local read nor a table request is made.
QCoro::Task<void> requireSession(QString message)
{
    auto refresh = refreshSessionIfNeeded({false, true});
    const auto session = co_await std::move(refresh);
    if (!session)
        throw StateError(message);
}

struct StagedIds {
    QList<RowMap> categories;
    QList<RowMap> prompts;
};

// Both tables are read with no suspension in between, so no other coroutine of this thread can run
// between the two reads.
StagedIds readStaged(SyncDatabase &db, const QStringList &columns, const QString &deviceId)
{
    SqliteConnection &reader = db.pool().reader();
    return {rowMapsOf(db::readStagedRows(reader, db::TableShape::Categories, deviceId, columns)),
            rowMapsOf(db::readStagedRows(reader, db::TableShape::Prompts, deviceId, columns))};
}

void addSortAndConflicts(OrderedMap &details, const QList<SortPlacementItem> &categorySort,
                         const QList<SortPlacementItem> &promptSort, const ConflictReport &categoryConflicts,
                         const ConflictReport &promptConflicts)
{
    addSortOrderStats(details, QStringLiteral("remoteActiveCategory"), categorySort);
    addSortOrderStats(details, QStringLiteral("remoteActivePrompt"), promptSort);
    const auto samples = [](const ConflictReport &r) {
        QVariantList out;
        for (const OrderedMap &m : r.samples)
            out << QVariant::fromValue(m);
        return out;
    };
    // A preview key is left out when nothing was sampled; the remap counts are logged by the
    // callers either way.
    if (!categoryConflicts.samples.isEmpty())
        details.insert(QStringLiteral("categoryOriginRemapPreview"), samples(categoryConflicts));
    if (!promptConflicts.samples.isEmpty())
        details.insert(QStringLiteral("promptOriginRemapPreview"), samples(promptConflicts));
}

// Takes the values, not the keys: for the delta's deletion maps, the origin ids. Empty values are
// skipped and repeats collapse, so a to x, b to x and c to an empty text give just x.
QSet<QString> valuesOf(const OrderedHash<QString> &hash)
{
    QSet<QString> out;
    for (const QString &key : hash.keys()) {
        if (const QString v = hash.value(key); !v.isEmpty())
            out.insert(v);
    }
    return out;
}

} // namespace

QCoro::Task<RowIndex> fetchRemoteRowsByOriginId(QString columns, QSet<QString> originIds, QString table, QString userId)
{
    RowIndex out;
    // Removed before the emptiness test, so that a set holding just the empty text sends no
    // request.
    originIds.remove(QString());
    if (userId.isEmpty() || originIds.isEmpty())
        co_return out;
    auto fetch = fetchIn(columns, QStringLiteral("origin_id"), originIds, table, userId);
    const QList<RowMap> rows = co_await std::move(fetch);
    for (const RowMap &row : rows) {
        const auto origin = rowOriginId(row);
        if (!origin)
            continue;
        // Several account rows can share an origin id. The first is taken as it comes, and a later
        // one replaces it when isPreferredRow ranks it above the one held: of rows A, B and C, B
        // is compared with A, and C with whichever of them won.
        const RowMap *held = out.find(*origin);
        if (!held || isPreferredRow(row, *held))
            out.insert(*origin, row);
    }
    co_return out;
}

// No ranking is needed here, since an id belongs to one row. An id held by another account is
// filtered out by user and looks the same in the result as one the backend does not have.
QCoro::Task<RowIndex> fetchRemoteRowsById(QString columns, QSet<QString> ids, QString table, QString userId)
{
    RowIndex out;
    ids.remove(QString());
    if (userId.isEmpty() || ids.isEmpty())
        co_return out;
    auto fetch = fetchIn(columns, QStringLiteral("id"), ids, table, userId);
    const QList<RowMap> rows = co_await std::move(fetch);
    for (const RowMap &row : rows) {
        if (const auto id = rowId(row))
            out.insert(*id, row);
    }
    co_return out;
}

QCoro::Task<QList<SortPlacementItem>> fetchRemoteActiveSortItems(QString table, QString userId)
{
    QList<SortPlacementItem> items;
    if (userId.isEmpty())
        co_return items;
    // Without an order the server may return pages in any order, and a page
    // boundary would then skip or repeat rows.
    for (int offset = 0;; offset += kRemotePageSize) {
        auto select = rest().select(table, QStringLiteral("id, origin_id, created_at, deleted_at, sort_order"),
                                    {RestFilter::eq(QStringLiteral("user_id"), userId)}, QStringLiteral("id.asc"),
                                    kRemotePageSize, offset);
        const QJsonArray page = co_await std::move(select);
        for (const QJsonValue &v : page) {
            const RowMap row = mapEntryOf(v.toObject());
            const auto id = rowId(row);
            // Deleted rows are dropped here, not in the query, so they still take up room in a
            // page.
            if (!id || !row.value(QStringLiteral("deleted_at")).isNull())
                continue;
            items << SortPlacementItem{*id, rowOriginId(row), sortOrderOf(row.value(QStringLiteral("sort_order"))),
                                       timeOrEpoch(row.value(QStringLiteral("created_at")))};
        }
        // Counts the rows received, not the items kept: a page of 1000 with 40 deleted rows adds
        // 960 items and still asks for the next. An account with 1500 rows takes two requests; one
        // with exactly 2000 takes three, the last of them empty.
        if (page.size() < kRemotePageSize)
            break;
    }
    co_return items;
}

// Matches by origin id alone; the staged rows' own ids are not searched for on the account.
QCoro::Task<CrossUserRemoteRows> fetchRemoteRowsForImport(SyncDatabase &db, QString deviceId, QString toUserId)
{
    auto session = requireSession(QStringLiteral("Cannot import local staging without an active Supabase session."));
    co_await std::move(session);
    // Read after the session wait, so staged rows changed during the refresh are still seen. The
    // lookups below cover the rows as they stand at this point.
    const StagedIds staged = readStaged(db, {QStringLiteral("id"), QStringLiteral("origin_id")}, deviceId);
    const QSet<QString> categoryOrigins = originIdSet(staged.categories);
    const QSet<QString> promptOrigins = originIdSet(staged.prompts);

    CrossUserRemoteRows remote;
    auto categories =
        fetchRemoteRowsByOriginId(kImportMatchColumns, categoryOrigins, QStringLiteral("prompt_categories"), toUserId);
    remote.remoteCategoriesByOrigin = co_await std::move(categories);
    auto prompts =
        fetchRemoteRowsByOriginId(kImportMatchColumns, promptOrigins, QStringLiteral("prompt_entries"), toUserId);
    remote.remotePromptsByOrigin = co_await std::move(prompts);
    auto categorySort = fetchRemoteActiveSortItems(QStringLiteral("prompt_categories"), toUserId);
    remote.remoteCategorySortItems = co_await std::move(categorySort);
    auto promptSort = fetchRemoteActiveSortItems(QStringLiteral("prompt_entries"), toUserId);
    remote.remotePromptSortItems = co_await std::move(promptSort);
    // The conflict reports feed the log entry alone; the returned context does not carry them.
    const ConflictReport categoryConflicts = findOriginIdConflicts(staged.categories, remote.remoteCategoriesByOrigin);
    const ConflictReport promptConflicts = findOriginIdConflicts(staged.prompts, remote.remotePromptsByOrigin);
    // Candidate counts are origin ids asked for, ByOrigin counts are those found: 12 candidates
    // and 9 rows mean the account has no row for three. The user id is masked before it reaches
    // the log.
    OrderedMap details{
        {QStringLiteral("toUserId"), maskId(toUserId)},
        {QStringLiteral("localCategoryOriginCandidateCount"), qint64(categoryOrigins.size())},
        {QStringLiteral("localPromptOriginCandidateCount"), qint64(promptOrigins.size())},
        {QStringLiteral("remoteCategoryByOriginCount"), qint64(remote.remoteCategoriesByOrigin.size())},
        {QStringLiteral("remotePromptByOriginCount"), qint64(remote.remotePromptsByOrigin.size())},
        {QStringLiteral("remoteActiveCategoryByOriginCount"), countActiveRows(remote.remoteCategoriesByOrigin)},
        {QStringLiteral("remoteActivePromptByOriginCount"), countActiveRows(remote.remotePromptsByOrigin)},
        {QStringLiteral("remoteActiveCategorySortCount"), qint64(remote.remoteCategorySortItems.size())},
        {QStringLiteral("remoteActivePromptSortCount"), qint64(remote.remotePromptSortItems.size())},
        {QStringLiteral("categoryOriginRemapCount"), categoryConflicts.count},
        {QStringLiteral("promptOriginRemapCount"), promptConflicts.count}};
    addSortAndConflicts(details, remote.remoteCategorySortItems, remote.remotePromptSortItems, categoryConflicts,
                        promptConflicts);
    log().info(QStringLiteral("Fetched remote rows for cross-user local import: ") + formatLogDetails(details));
    co_return remote;
}

// With a delta, only changed and deleted rows are looked up; without one, all staged rows are. If
// 50 categories are staged and the delta names 3 changed and 2 deleted ones, 5 ids are asked for
// instead of 50.
QCoro::Task<SameUserRemoteRows> fetchRemoteRowsForSameUserMerge(SyncDatabase &db, std::optional<StagingDelta> delta,
                                                                QString deviceId, QString toUserId)
{
    auto session = requireSession(QStringLiteral("Cannot merge local staging without an active Supabase session."));
    co_await std::move(session);
    StagedIds staged =
        readStaged(db, {QStringLiteral("id"), QStringLiteral("origin_id"), QStringLiteral("updated_at")}, deviceId);
    SameUserRemoteRows remote;
    // The narrowing has to come before the id sets are built from staged. The deletions also
    // travel in the context; without a delta these four maps keep their initial state.
    if (delta) {
        staged.categories = rowsWithIds(staged.categories, delta->changedCategories);
        staged.prompts = rowsWithIds(staged.prompts, delta->changedPrompts);
        remote.deletedCategories = delta->deletedCategoryUpdatedAts;
        remote.deletedPrompts = delta->deletedPromptUpdatedAts;
        remote.categoryOriginIds = delta->deletedCategoryOriginIds;
        remote.promptOriginIds = delta->deletedPromptOriginIds;
    }
    QSet<QString> categoryIds = idSet(staged.categories);
    QSet<QString> promptIds = idSet(staged.prompts);
    QSet<QString> categoryOrigins = originIdSet(staged.categories);
    QSet<QString> promptOrigins = originIdSet(staged.prompts);
    // staged now holds the changed rows alone, so the deleted ones are added here; without this
    // their counterparts on the account would not be fetched.
    if (delta) {
        categoryIds.unite(delta->deletedCategories);
        promptIds.unite(delta->deletedPrompts);
        categoryOrigins.unite(valuesOf(delta->deletedCategoryOriginIds));
        promptOrigins.unite(valuesOf(delta->deletedPromptOriginIds));
    }
    const QString categories = QStringLiteral("prompt_categories");
    const QString prompts = QStringLiteral("prompt_entries");
    const QString categoryColumns = db::columnList(db::TableShape::Categories);
    const QString promptColumns = db::columnList(db::TableShape::Prompts);
    auto byId = fetchRemoteRowsById(categoryColumns, categoryIds, categories, toUserId);
    remote.remoteCategoriesById = co_await std::move(byId);
    auto promptsById = fetchRemoteRowsById(promptColumns, promptIds, prompts, toUserId);
    remote.remotePromptsById = co_await std::move(promptsById);
    // One account row can land in both indexes. A staged row with id p1 and origin o1 finds
    // account row p1 twice if that has origin o1 too; if the account keeps o1 under id p9, only
    // this lookup finds it.
    auto byOrigin = fetchRemoteRowsByOriginId(categoryColumns, categoryOrigins, categories, toUserId);
    remote.remoteCategoriesByOrigin = co_await std::move(byOrigin);
    auto promptsByOrigin = fetchRemoteRowsByOriginId(promptColumns, promptOrigins, prompts, toUserId);
    remote.remotePromptsByOrigin = co_await std::move(promptsByOrigin);
    // Sort orders are fetched for the account's whole set of live rows, even when a delta narrows
    // the lookups above.
    auto categorySort = fetchRemoteActiveSortItems(categories, toUserId);
    remote.remoteCategorySortItems = co_await std::move(categorySort);
    auto promptSort = fetchRemoteActiveSortItems(prompts, toUserId);
    remote.remotePromptSortItems = co_await std::move(promptSort);

    // staged was narrowed above, so with a delta the remap counts speak of changed rows and leave
    // deletions out.
    const ConflictReport categoryConflicts = findOriginIdConflicts(staged.categories, remote.remoteCategoriesByOrigin);
    const ConflictReport promptConflicts = findOriginIdConflicts(staged.prompts, remote.remotePromptsByOrigin);
    OrderedMap details{
        {QStringLiteral("toUserId"), maskId(toUserId)},
        {QStringLiteral("categoryIdCandidateCount"), qint64(categoryIds.size())},
        {QStringLiteral("promptIdCandidateCount"), qint64(promptIds.size())},
        {QStringLiteral("categoryOriginCandidateCount"), qint64(categoryOrigins.size())},
        {QStringLiteral("promptOriginCandidateCount"), qint64(promptOrigins.size())},
        {QStringLiteral("remoteCategoryByIdCount"), qint64(remote.remoteCategoriesById.size())},
        {QStringLiteral("remotePromptByIdCount"), qint64(remote.remotePromptsById.size())},
        {QStringLiteral("remoteCategoryByOriginCount"), qint64(remote.remoteCategoriesByOrigin.size())},
        {QStringLiteral("remotePromptByOriginCount"), qint64(remote.remotePromptsByOrigin.size())},
        {QStringLiteral("remoteActiveCategoryByOriginCount"), countActiveRows(remote.remoteCategoriesByOrigin)},
        {QStringLiteral("remoteActivePromptByOriginCount"), countActiveRows(remote.remotePromptsByOrigin)},
        {QStringLiteral("remoteActiveCategorySortCount"), qint64(remote.remoteCategorySortItems.size())},
        {QStringLiteral("remoteActivePromptSortCount"), qint64(remote.remotePromptSortItems.size())},
        {QStringLiteral("categoryOriginRemapCount"), categoryConflicts.count},
        {QStringLiteral("promptOriginRemapCount"), promptConflicts.count}};
    addSortAndConflicts(details, remote.remoteCategorySortItems, remote.remotePromptSortItems, categoryConflicts,
                        promptConflicts);
    log().info(QStringLiteral("Fetched remote rows for same-user local merge: ") + formatLogDetails(details));
    co_return remote;
}

} // namespace staging
