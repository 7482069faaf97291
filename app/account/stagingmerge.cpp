/*
 * Moves the rows staged on this device into an account's synced tables. mergeLocalStaging fetches
 * the backend's rows first, then runs one write transaction that does either the same-user merge
 * or the cross-user import and deletes the staged rows dealt with. Both routes plan before they
 * write: the plan settles which rows are written and under which ids, sort orders are worked out
 * from it, and upsertSyncedRows stores the result. Categories go before prompts, because a
 * prompt's category_id is translated through the categories' id map. Both routes end by
 * normalising the sort orders of the two tables.
 */
#include "account/stagingmerge.h"

#include "account/localstaging.h"
#include "account/remoterows.h"
#include "account/sortnormalization.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "core/privacy.h"
#include "data/promptpreferences.h"
#include "data/records.h"
#include "data/stagedrows.h"
#include "i18n/translationregistry.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"

#include <QUuid>

namespace staging {

using namespace rowmaps;

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }

using db::TableShape;

const QString kCategories = db::syncedTableName(TableShape::Categories);
const QString kPrompts = db::syncedTableName(TableShape::Prompts);
const QString kUpdatedAt = QStringLiteral("updated_at");
const QString kDeletedAt = QStringLiteral("deleted_at");

QString freshId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

SqlValue columnValue(const RowMap &row, const char *column) { return sqlValueOf(row.value(QLatin1String(column))); }

QVariantList samplesOf(const QList<OrderedMap> &samples)
{
    QVariantList out;
    for (const OrderedMap &m : samples)
        out << QVariant::fromValue(m);
    return out;
}

QStringList listOf(const QSet<QString> &set) { return QStringList(set.cbegin(), set.cend()); }

// Rows that end up under the same id would insert twice and fail the
// whole merge; the one with the later updated_at is written.
QList<SqlParams> oneRowPerId(TableShape shape, const QList<SqlParams> &rows)
{
    const qsizetype updatedAt = db::columnIndex(shape, kUpdatedAt);
    QList<SqlParams> out;
    // Maps an id to its position in out, so a later winner replaces the held row in place and the
    // order of first appearance is kept.
    QHash<QString, qsizetype> at;
    for (const SqlParams &row : rows) {
        const QString id = stagedRowKey(row);
        const auto held = at.constFind(id);
        if (held == at.cend()) {
            at.insert(id, out.size());
            out << row;
            continue;
        }
        const DateTime mine = timeOrEpoch(row.value(updatedAt).toText());
        const DateTime theirs = timeOrEpoch(out[*held].value(updatedAt).toText());
        // On a tie the row that came first stays. Given the same id at 10:00 and then at 10:05,
        // the second takes over the first one's place; in the reverse order the list does not
        // change.
        if (theirs.isBefore(mine))
            out[*held] = row;
    }
    return out;
}

struct TableCounts {
    int written = 0;
    int skippedDeleted = 0;
    int skippedRemoteNewer = 0;
    int skippedOrphans = 0;
};

// The backend's list is preferred, since right after sign-in the device may hold few of the
// account's rows. The local table answers only when that list is empty, and with no live rows
// there either the result is empty.
std::optional<double> lowestSortOrder(SqliteConnection &tx, const QList<SortPlacementItem> &remoteOnly,
                                      const QString &table, const QString &userId)
{
    if (!remoteOnly.isEmpty())
        return minSortOrder(remoteOnly);
    return selectMinSortOrder(tx, table, userId);
}

// The id is the one the row is written under, not its staged one. A row the placement says nothing
// about keeps its staged sort order.
double placedSortOrder(const QHash<QString, double> &placement, const QString &id, const RowMap &row)
{
    const auto it = placement.constFind(id);
    return it != placement.cend() ? *it : sortOrderOf(row.value(QStringLiteral("sort_order")));
}

// The staged rows of one table in the cross-user import: which are written
// under which id, and which the merge has dealt with.
struct ImportPlan {
    // Staged id to account id. It also covers rows that are matched but not written, so that
    // prompts can still follow their category to the account's copy. Orphans are missing from it.
    QHash<QString, QString> idMap;
    // These rows still carry their staged ids; the id to write under has to be looked up in idMap.
    QList<RowMap> writes;
    // Ids as they are in the account, in contrast to handledIds, which are staged ids.
    QSet<QString> writtenIds;
    // The staged rows that may be deleted after the import, whether they were written or lost to
    // the account's version. A row not listed here stays in staging.
    QStringList handledIds;
    TableCounts counts;
};

// A staged item takes the id of the account's item with its origin id, or a
// fresh id. Never its own: the account cannot know that no other account
// holds it (a library file imported on two devices carries the same ids),
// and a row under another account's id never reaches the server. A row in
// the trash goes over into the account's trash, unless the account holds
// the item, whose version then stands.
ImportPlan planImport(const QList<RowMap> &staged, const RowIndex &targets,
                      const QHash<QString, QString> *categoryIdMap)
{
    // A null categoryIdMap means that categories are being planned. For prompts it must already be
    // complete, including the entry for the default category, or their rows are counted as
    // orphans.
    ImportPlan plan;
    for (const RowMap &row : staged) {
        const auto id = rowId(row);
        const auto origin = rowOriginId(row);
        if (!id || !origin)
            continue;
        if (categoryIdMap) {
            const auto category = nonEmptyTextOrNull(row.value(QStringLiteral("category_id")));
            if (!category || categoryIdMap->value(*category).isEmpty()) {
                // Orphans are passed over before handledIds is filled, so they are counted but
                // remain staged.
                ++plan.counts.skippedOrphans;
                continue;
            }
        }
        const RowMap *target = targets.find(*origin);
        const auto targetId = target ? rowId(*target) : std::nullopt;
        plan.handledIds << *id;
        // The id is mapped even though nothing is written: a live prompt in a category that was
        // deleted in staging then lands in the account's category of the same origin.
        if (!row.value(QStringLiteral("deleted_at")).isNull() && targetId) {
            plan.idMap.insert(*id, *targetId);
            ++plan.counts.skippedDeleted;
            continue;
        }
        // If the staged row S has origin O and the account holds O as row A, S is written as A. If
        // the account has no O, S gets a new id, and its origin_id keeps the link for later
        // matches.
        const QString writtenId = targetId ? *targetId : freshId();
        plan.idMap.insert(*id, writtenId);
        // An item new to the account is written in any case, a known one only when the staged row
        // is newer. The mapping made above stays in both cases.
        if (!target || isNewerRow(row, *target)) {
            plan.writtenIds.insert(writtenId);
            plan.writes << row;
            ++plan.counts.written;
        } else {
            ++plan.counts.skippedRemoteNewer;
        }
    }
    return plan;
}

// The origin id is the item's identity across copies; a staged row without
// one is the only copy of its item, and its id serves as it.
QList<RowMap> withOriginIds(QList<RowMap> rows)
{
    for (RowMap &row : rows) {
        if (!rowOriginId(row))
            row.insert(QStringLiteral("origin_id"), row.value(QStringLiteral("id")));
    }
    return rows;
}

// Where the import puts prompts whose category is not among the staged rows
// (none given, or its row is gone): a live category named as the app's
// default one, staged or the account's, else a new one of that name.
struct DefaultCategory {
    QString key;       // the category id the prompts are given before the plan
    QString accountId; // when the account's own category takes them
    bool created = false;
    int promptCount = 0;
};

// Changes both lists in place, so it has to run before they are planned. Prompts count as homeless
// when their category id is empty or not among the staged categories. When there are none, the
// returned place has an empty key and a count of 0.
DefaultCategory placeCategorylessPrompts(SqliteConnection &tx, QList<RowMap> &categories, QList<RowMap> &prompts,
                                         const QString &toUserId, const QString &now)
{
    DefaultCategory place;
    const QSet<QString> categoryIds = idSet(categories);
    // Positions are kept instead of copies, because the prompts themselves are altered at the end,
    // once the category is known.
    QList<qsizetype> homeless;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        const auto category = nonEmptyTextOrNull(prompts[i].value(QStringLiteral("category_id")));
        if (!category || !categoryIds.contains(*category))
            homeless << i;
    }
    if (homeless.isEmpty())
        return place;
    const QString name = currentTranslations().categoryEditor().defaultCategoryName();
    // Starting at -1 makes a new category the first one, at 0, when nothing is staged. With staged
    // orders 0, 1 and 4 it gets 5.
    double lastSort = -1;
    for (const RowMap &row : categories) {
        // The highest order is needed from all rows, so the loop goes on after a match. The first
        // live category with the name is the one taken; trashed ones are passed over.
        lastSort = std::max(lastSort, sortOrderOf(row.value(QStringLiteral("sort_order"))));
        if (place.key.isEmpty() && row.value(QStringLiteral("deleted_at")).isNull()
            && row.value(QStringLiteral("name")).toString().trimmed() == name)
            place.key = *rowId(row);
    }
    if (place.key.isEmpty()) {
        // The key is needed even when the account's own category takes the prompts: they are given
        // it here, and the caller adds the pair key -> accountId to the id map. The prompts' plan
        // then resolves it like any staged category.
        place.key = freshId();
        const auto own = tx.queryOne(QStringLiteral("SELECT id FROM prompt_categories WHERE user_id = ? AND deleted_at "
                                                    "IS NULL AND name = ? ORDER BY sort_order, id LIMIT 1"),
                                     {toUserId, name});
        if (own) {
            place.accountId = own->at(0).toText();
        } else {
            place.created = true;
            // Added as if it had been staged, so planning, placement and writing need no special
            // case for it. The plan gives it yet another id in the account, so the key is not the
            // id it is finally stored under.
            categories << RowMap{{QStringLiteral("id"), place.key},
                                 {QStringLiteral("origin_id"), place.key},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("color"), kDefaultCategoryColor},
                                 {QStringLiteral("icon"), kDefaultCategoryIcon},
                                 {QStringLiteral("created_at"), now},
                                 {QStringLiteral("updated_at"), now},
                                 {QStringLiteral("deleted_at"), QVariant()},
                                 {QStringLiteral("sort_order"), lastSort + 1}};
        }
    }
    for (const qsizetype i : homeless)
        prompts[i].insert(QStringLiteral("category_id"), place.key);
    place.promptCount = int(homeless.size());
    return place;
}

// Looks up which of the planned ids are already in the table, then finds the lowest order of the
// rows the import leaves alone. The returned map goes from the id in the account to its sort
// order, which is how placedSortOrder reads it.
QHash<QString, double> importPlacement(SqliteConnection &tx, const ImportPlan &plan,
                                       const QList<SortPlacementItem> &remoteOnly, const QString &table,
                                       const QString &toUserId, const QString &logText, const QString &countKey)
{
    const QSet<QString> existing = selectExistingIds(tx, table, listOf(plan.writtenIds));
    const auto lowest = lowestSortOrder(tx, remoteOnly, table, toUserId);
    OrderedMap details{{QStringLiteral("toUserId"), maskId(toUserId)},
                       {countKey, qint64(plan.writtenIds.size())},
                       {QStringLiteral("remoteOnlySortCount"), qint64(remoteOnly.size())}};
    addSortOrderStats(details, QStringLiteral("remoteOnlySort"), remoteOnly);
    log().info(logText + formatLogDetails(details));
    QList<SortPlacementItem> items = sortPlacementItems(plan.writes, plan.idMap, existing);
    return sortOrdersAheadOf(items, lowest);
}

// Same-user merge of one table: the rows to write under their target ids.
struct SameUserPlan {
    // Covers each staged row that has an id, not just those written. A changed prompt can thus
    // find its category's new id even when the category itself was unchanged or stale.
    QHash<QString, QString> idMap;
    QList<RowMap> writes;
    // Ids under which rows are written. They mark the local rows for normalizeSortOrders and are
    // excluded from the backend rows in remoteOnly.
    QSet<QString> targetIds;
    QHash<QString, double> placement;
    QList<SortPlacementItem> remoteOnly;
};

// What differs between categories and prompts, so that one planner serves both. The pointers are
// borrowed and must stay valid for the whole run, and the member pointers are called only when
// there is a remote context.
struct SameUserTable {
    QString table;
    QString noun;      // "category" / "prompt"
    QString countNoun; // "Category" / "Prompt"
    const RowIndex *byId;
    const RowIndex *byOrigin;
    const QSet<QString> *changed;
    bool (SameUserMergeContext::*isNewer)(const RowMap &) const;
    QList<SortPlacementItem> (SameUserMergeContext::*remoteOnly)(const QSet<QString> &) const;
};

// Works in a fixed order: match ids over all staged rows, narrow the rows to those worth writing,
// give new ids to unknown ones, and only then collect the target ids and sort orders. Later steps
// read the ids settled by earlier ones.
SameUserPlan planSameUser(SqliteConnection &tx, const QList<RowMap> &staged, const SameUserTable &t,
                          const std::optional<StagingDelta> &delta, const std::optional<SameUserMergeContext> &remote,
                          const QString &toUserId)
{
    SameUserPlan plan;
    for (const RowMap &row : staged) {
        const auto id = rowId(row);
        if (!id)
            continue;
        std::optional<QString> target;
        // Without the backend's rows there is nothing to match against, and each row keeps its own
        // id.
        if (remote)
            target = matchingRowId(row, *t.byId, *t.byOrigin);
        plan.idMap.insert(*id, target.value_or(*id));
    }
    QList<RowMap> rows = staged;
    // With a delta, only rows changed since the snapshot are written. Without one, all staged rows
    // stay candidates.
    if (delta)
        rows = rowsWithIds(rows, *t.changed);
    if (remote) {
        QList<RowMap> newer;
        for (const RowMap &row : rows) {
            // Drops rows for which the account's version is at least as good by the context's own
            // test. They keep their entry in idMap but take no part in the steps below.
            if (((*remote).*t.isNewer)(row))
                newer << row;
        }
        if (const qsizetype skipped = rows.size() - newer.size(); skipped > 0) {
            log().info(QStringLiteral("Skipped stale local ") + t.noun
                       + QStringLiteral(" rows during same-user merge: ")
                       + formatLogDetails({{QStringLiteral("toUserId"), maskId(toUserId)},
                                           {QStringLiteral("skippedCount"), qint64(skipped)}}));
        }
        rows = newer;
    }
    plan.writes = rows;
    // Taken before fresh ids are given out, so the remap count in the log covers only rows matched
    // to an account row with a different id. Fresh ids are counted separately.
    const ConflictReport remaps = findRemappedIds(rows, plan.idMap);
    // A row the account holds neither on the backend nor on this device was
    // made or imported while signed out; its id may be another account's on
    // the server (a library file brings the same ids to every device), so it
    // is written under a fresh one.
    qint64 freshIds = 0;
    // Skipped without the backend's rows: a missing match would then say nothing about whether the
    // account holds the row.
    if (remote) {
        QStringList unmatched;
        for (const RowMap &row : rows) {
            if (!matchingRowId(row, *t.byId, *t.byOrigin))
                unmatched << *rowId(row);
        }
        // An unmatched row that is already in the synced table on this device keeps its id, so the
        // existing row is updated and not doubled.
        const QSet<QString> onDevice = selectExistingIds(tx, t.table, unmatched);
        for (const QString &id : unmatched) {
            if (!onDevice.contains(id)) {
                // Replaces the row's mapping to itself. For example, A matched to R gives A -> R,
                // B found only on this device stays B -> B, and C known to neither gets C -> a new
                // id. For categories this happens before the prompts are written, so their
                // category_id follows.
                plan.idMap.insert(id, freshId());
                ++freshIds;
            }
        }
    }
    // Has to come after the fresh ids; otherwise the set would name ids under which nothing is
    // written, and normalizeSortOrders would miss the new rows.
    plan.targetIds = targetIdSet(rows, plan.idMap);
    OrderedMap details{
        {QStringLiteral("toUserId"), maskId(toUserId)},
        {QStringLiteral("staged") + t.countNoun + QStringLiteral("Count"), qint64(staged.size())},
        {QStringLiteral("write") + t.countNoun + QStringLiteral("Count"), qint64(rows.size())},
        {QStringLiteral("target") + t.countNoun + QStringLiteral("Count"), qint64(plan.targetIds.size())},
        {QStringLiteral("originIdRemapCount"), remaps.count}};
    if (!remaps.samples.isEmpty())
        details.insert(QStringLiteral("originIdRemapPreview"), samplesOf(remaps.samples));
    details.insert(QStringLiteral("freshIdCount"), freshIds);
    log().info(QStringLiteral("Resolved same-user ") + t.noun + QStringLiteral(" merge ids: ")
               + formatLogDetails(details));

    const QSet<QString> existing = selectExistingIds(tx, t.table, listOf(plan.targetIds));
    // The account's rows outside this merge. Without a remote context the list stays empty, and
    // the lowest order is then taken from the local table.
    if (remote)
        plan.remoteOnly = ((*remote).*t.remoteOnly)(plan.targetIds);
    const auto lowest = lowestSortOrder(tx, plan.remoteOnly, t.table, toUserId);
    details.insert(QStringLiteral("remoteOnlySortCount"), qint64(plan.remoteOnly.size()));
    addSortOrderStats(details, QStringLiteral("remoteOnlySort"), plan.remoteOnly);
    log().info(QStringLiteral("Same-user ") + t.noun + QStringLiteral(" merge sort context: ")
               + formatLogDetails(details));
    // Orders are worked out under the target ids. Rows that get no entry in the placement are
    // written with their staged order.
    QList<SortPlacementItem> items = sortPlacementItems(rows, plan.idMap, existing);
    plan.placement = sortOrdersAheadOf(items, lowest);
    if (!plan.placement.isEmpty()) {
        log().info(QStringLiteral("Adjusted ") + t.noun + QStringLiteral(" sort_order for merge: ")
                   + formatLogDetails({{QStringLiteral("toUserId"), maskId(toUserId)},
                                       {QStringLiteral("localCount"), qint64(plan.placement.size())}}));
    }
    return plan;
}

// The backend keeps a write only when its updated_at is later than the
// stored one. A deletion marker stamped with the snapshot's time would tie
// with an account row unchanged since then and be dropped there, and the
// row would come back with the next download: the marker carries the
// merge's time instead. Rows changed after the snapshot were left out of
// the markers already.
QList<SqlParams> stampedNow(TableShape shape, QList<SqlParams> rows, const QString &now)
{
    // The rows are plain value lists in the column order of the shape, so the two columns are
    // found by position. The list is taken by value, and the caller's rows stay as they are.
    const qsizetype updatedAt = db::columnIndex(shape, kUpdatedAt);
    const qsizetype deletedAt = db::columnIndex(shape, kDeletedAt);
    for (SqlParams &row : rows) {
        row[updatedAt] = now;
        row[deletedAt] = now;
    }
    return rows;
}

// The staged row's values in column order under the given id and user, the
// columns the merge sets itself taken from `set`, the rest as staged.
SqlParams writtenRow(TableShape shape, const RowMap &row, const QString &id, const QString &userId,
                     const QHash<QString, SqlValue> &set)
{
    // The callback is asked for each column by name. id and user_id are decided first, so an entry
    // for them in set would have no effect.
    return db::rowValues(shape, [&](const QString &column) {
        if (column == QLatin1String("id"))
            return SqlValue(id);
        if (column == QLatin1String("user_id"))
            return SqlValue(userId);
        const auto it = set.constFind(column);
        return it != set.cend() ? *it : sqlValueOf(row.value(column));
    });
}

SqlValue orValue(const RowMap &row, const char *column, const QString &fallback)
{
    const SqlValue v = columnValue(row, column);
    return v.isNull() ? SqlValue(fallback) : v;
}

// The category a staged prompt is written under, once the categories are
// placed.
SqlValue mappedCategory(const RowMap &row, const QHash<QString, QString> &categoryIds)
{
    // Only a text value is looked up. A null category stays null, and an id the map does not know
    // is written as it is.
    SqlValue category = columnValue(row, "category_id");
    if (category.isText()) {
        if (const auto mapped = categoryIds.constFind(category.text()); mapped != categoryIds.cend())
            category = *mapped;
    }
    return category;
}

// The columns an imported row takes from the import, not from its staged
// copy.
QHash<QString, SqlValue> importedValues(const QString &now, double sortOrder, const QString &deviceId)
{
    // An import stamps its own time and device on each row, whereas the same-user merge keeps the
    // staged values where there are any.
    return {
        {kUpdatedAt, now}, {QStringLiteral("sort_order"), sortOrder}, {QStringLiteral("last_modified_by"), deviceId}};
}

// The account's items in one synced table, oldest first: what an imported
// item may match by origin id.
SqlRows accountItems(SqliteConnection &tx, const QString &table, const QString &userId)
{
    return db::selectRowsOfUser(tx, table, userId,
                                {QStringLiteral("id"), QStringLiteral("origin_id"), kUpdatedAt, kDeletedAt},
                                db::RowOrder::OldestFirst);
}

// What the same-user merge of one table shape reads and writes.
struct SameUserRun {
    SameUserTable table;
    TableShape shape;
    // Deletion markers, already complete rows for this table with their final id and time.
    QList<SqlParams> tombstones;
    // For prompts: the categories' ids old -> new.
    const QHash<QString, QString> *categoryIds;
};

struct SameUserOutcome {
    SameUserPlan plan;
    QHash<QString, QString> idChanges; // staged id -> written id, where they differ
};

// The staged rows of one table shape written into the account: planned,
// given their ids, sort orders and categories, and upserted with the
// deletion markers of the table.
SameUserOutcome mergeSameUserTable(SqliteConnection &tx, const SameUserRun &run, const QString &deviceId,
                                   const QString &toUserId, const QString &now,
                                   const std::optional<StagingDelta> &delta,
                                   const std::optional<SameUserMergeContext> &remote)
{
    // All rows staged under this device's id are read, not just the changed ones, because the
    // plan's id map must cover them all.
    const QList<RowMap> staged = rowMapsOf(db::readStagedRows(tx, run.shape, deviceId));
    SameUserOutcome out{planSameUser(tx, staged, run.table, delta, remote, toUserId), {}};
    const SameUserPlan &plan = out.plan;
    QList<SqlParams> rows;
    for (const RowMap &row : plan.writes) {
        // A row without an id ends up with an empty lookup here and is skipped by the check that
        // follows.
        const QString stagedId = rowId(row).value_or(QString());
        const QString id = plan.idMap.value(stagedId);
        if (id.isEmpty())
            continue;
        // Recorded so that data kept outside the tables under the old id can be moved. Rows that
        // keep their id do not appear.
        if (id != stagedId)
            out.idChanges.insert(stagedId, id);
        // The staged edit time is kept where present, so the row still compares correctly with
        // versions edited elsewhere. The merge's time fills in only when the staged value is null.
        QHash<QString, SqlValue> set{{kUpdatedAt, orValue(row, "updated_at", now)},
                                     {QStringLiteral("sort_order"), placedSortOrder(plan.placement, id, row)},
                                     {QStringLiteral("last_modified_by"), orValue(row, "last_modified_by", deviceId)}};
        if (run.categoryIds)
            set.insert(QStringLiteral("category_id"), mappedCategory(row, *run.categoryIds));
        rows << writtenRow(run.shape, row, id, toUserId, set);
    }
    // Rows and markers go through one upsert, so an id that occurs in both is written once. The
    // marker carries the merge's time and wins over a staged row with an earlier one.
    rows << run.tombstones;
    upsertSyncedRows(tx, run.shape, rows);
    return out;
}

} // namespace

// Duplicate ids are reduced to one row first, then a single lookup splits the rest into updates
// and inserts. It opens no transaction, so the caller's must span the lookup and the writes. The
// order of the input is kept within each of the two groups.
void upsertSyncedRows(SqliteConnection &tx, TableShape shape, const QList<SqlParams> &input)
{
    if (input.isEmpty())
        return;
    const QList<SqlParams> rows = oneRowPerId(shape, input);
    QStringList ids;
    for (const SqlParams &row : rows)
        ids << stagedRowKey(row);
    const QSet<QString> existing = selectExistingIds(tx, db::syncedTableName(shape), ids);
    QList<SqlParams> updates;
    QList<SqlParams> inserts;
    for (const SqlParams &row : rows) {
        // The id is the first value of a row. One that is not text cannot match an existing row
        // and goes to the inserts.
        if (row.front().isText() && existing.contains(row.front().text()))
            updates << row;
        else
            inserts << row;
    }
    for (const SqlParams &values : updates)
        db::updateSyncedRow(tx, shape, values);
    for (const SqlParams &values : inserts)
        db::insertSyncedRow(tx, shape, values);
}

// Runs inside the caller's transaction with the backend's rows already fetched. The steps depend
// on each other: homeless prompts get a category, categories are planned and written, prompts are
// planned with the categories' id map, and the sort orders are normalised last.
StagingMergeResult importLocalStagingAcrossUsers(SqliteConnection &tx, const QString &deviceId, const QString &toUserId,
                                                 const QString &now, const CrossUserImportContext &remote)
{
    // Rows without an origin id take their own id as origin here, before planning, since
    // planImport passes over rows that have none.
    QList<RowMap> stagedCategories =
        withOriginIds(rowMapsOf(db::readStagedRows(tx, TableShape::Categories, deviceId, db::RowOrder::OldestFirst)));
    QList<RowMap> stagedPrompts =
        withOriginIds(rowMapsOf(db::readStagedRows(tx, TableShape::Prompts, deviceId, db::RowOrder::OldestFirst)));
    const DefaultCategory defaultCategory =
        placeCategorylessPrompts(tx, stagedCategories, stagedPrompts, toUserId, now);

    // Categories.
    RowIndex categoryTargets = indexRowsByOriginId(accountItems(tx, kCategories, toUserId));
    // Adds what the backend holds, so that an item not yet downloaded to this device is still
    // recognised and not imported as a second copy.
    mergeOriginIdIndex(categoryTargets, remote.remoteCategoriesByOrigin);
    ImportPlan categories = planImport(stagedCategories, categoryTargets, nullptr);
    // Must stand between the two plans: planImport has just filled the map, and the prompts' plan
    // would treat prompts with this key as orphans if it were missing.
    if (!defaultCategory.accountId.isEmpty())
        categories.idMap.insert(defaultCategory.key, defaultCategory.accountId);
    // Leaves out the items this import writes, so that a row about to be replaced does not act as
    // the mark its own new position is measured from.
    const QList<SortPlacementItem> remoteOnlyCategories = remote.remoteOnlyCategorySortRows(categories.writtenIds);
    const QHash<QString, double> categoryPlacement = importPlacement(
        tx, categories, remoteOnlyCategories, kCategories, toUserId,
        QStringLiteral("Cross-user category import sort context: "), QStringLiteral("writtenCategoryCount"));
    QList<SqlParams> categoryRows;
    for (const RowMap &row : categories.writes) {
        const QString id = categories.idMap.value(*rowId(row));
        categoryRows << writtenRow(TableShape::Categories, row, id, toUserId,
                                   importedValues(now, placedSortOrder(categoryPlacement, id, row), deviceId));
    }
    upsertSyncedRows(tx, TableShape::Categories, categoryRows);

    // Prompts.
    RowIndex promptTargets = indexRowsByOriginId(accountItems(tx, kPrompts, toUserId));
    mergeOriginIdIndex(promptTargets, remote.remotePromptsByOrigin);
    // The prompts' plan reads the categories' id map, so the category plan may no longer change
    // after this point.
    const ImportPlan prompts = planImport(stagedPrompts, promptTargets, &categories.idMap);
    const QList<SortPlacementItem> remoteOnlyPrompts = remote.remoteOnlyPromptSortRows(prompts.writtenIds);
    const QHash<QString, double> promptPlacement = importPlacement(
        tx, prompts, remoteOnlyPrompts, kPrompts, toUserId, QStringLiteral("Cross-user prompt import sort context: "),
        QStringLiteral("writtenPromptCount"));
    QList<SqlParams> promptRows;
    QHash<QString, QString> promptIdChanges;
    for (const RowMap &row : prompts.writes) {
        const QString stagedId = *rowId(row);
        const QString id = prompts.idMap.value(stagedId);
        if (id != stagedId)
            promptIdChanges.insert(stagedId, id);
        QHash<QString, SqlValue> set = importedValues(now, placedSortOrder(promptPlacement, id, row), deviceId);
        // The lookup finds an id for each row here, because the plan left out prompts whose
        // category has no entry in the map.
        set.insert(QStringLiteral("category_id"),
                   categories.idMap.value(row.value(QStringLiteral("category_id")).toString()));
        promptRows << writtenRow(TableShape::Prompts, row, id, toUserId, set);
    }
    upsertSyncedRows(tx, TableShape::Prompts, promptRows);

    // Comes after the upserts, as it reads the imported rows back from the tables. The ids passed
    // in are the written ones, not the staged ones.
    normalizeSortOrders(tx, deviceId, categories.writtenIds, now, remoteOnlyCategories, kCategories, toUserId);
    normalizeSortOrders(tx, deviceId, prompts.writtenIds, now, remoteOnlyPrompts, kPrompts, toUserId);

    if (defaultCategory.promptCount > 0) {
        // A category that was staged or newly made is stored under its planned id, so its key has
        // to be translated for the log; the account's own category needs no lookup.
        const QString categoryId = defaultCategory.accountId.isEmpty() ? categories.idMap.value(defaultCategory.key)
                                                                       : defaultCategory.accountId;
        log().info(QStringLiteral("Kept prompts without a category in the default category: ")
                   + formatLogDetails({{QStringLiteral("toUserId"), maskId(toUserId)},
                                       {QStringLiteral("promptCount"), defaultCategory.promptCount},
                                       {QStringLiteral("categoryId"), categoryId},
                                       {QStringLiteral("createdCategory"), defaultCategory.created}}));
    }
    log().info(
        QStringLiteral("Merged local staging using origin_id matching: ")
        + formatLogDetails({{QStringLiteral("toUserId"), maskId(toUserId)},
                            {QStringLiteral("insertedOrUpdatedCategoryCount"), categories.counts.written},
                            {QStringLiteral("skippedDeletedCategoryCount"), categories.counts.skippedDeleted},
                            {QStringLiteral("skippedRemoteNewerCategoryCount"), categories.counts.skippedRemoteNewer},
                            {QStringLiteral("insertedOrUpdatedPromptCount"), prompts.counts.written},
                            {QStringLiteral("skippedDeletedPromptCount"), prompts.counts.skippedDeleted},
                            {QStringLiteral("skippedRemoteNewerPromptCount"), prompts.counts.skippedRemoteNewer},
                            {QStringLiteral("skippedOrphanPromptCount"), prompts.counts.skippedOrphans}}));
    StagingMergeResult result{categories.writtenIds, prompts.writtenIds, false, remoteOnlyCategories,
                              remoteOnlyPrompts};
    QStringList handledCategories = categories.handledIds;
    if (defaultCategory.created)
        handledCategories.removeAll(defaultCategory.key); // made here, never staged
    // Filling both lists tells mergeLocalStaging to delete just these staged rows. Anything the
    // import passed over, such as an orphan prompt, remains for another time.
    result.handledStagedCategoryIds = handledCategories;
    result.handledStagedPromptIds = prompts.handledIds;
    result.promptIdChanges = promptIdChanges;
    return result;
}

// Either optional may be empty. Without a delta all staged rows are candidates; without the
// backend's rows there are no deletion markers, no matching by origin and no check for stale rows,
// and ids stay as staged.
StagingMergeResult mergeLocalStagingSameUser(SqliteConnection &tx, const QString &deviceId, const QString &toUserId,
                                             const QString &now, const std::optional<StagingDelta> &delta,
                                             const std::optional<SameUserMergeContext> &remote)
{
    QList<SqlParams> categoryTombstones;
    QList<SqlParams> promptTombstones;
    if (remote) {
        categoryTombstones =
            stampedNow(TableShape::Categories, categoryTombstoneRows(*remote, deviceId, toUserId), now);
        promptTombstones = stampedNow(TableShape::Prompts, promptTombstoneRows(*remote, deviceId, toUserId), now);
    }
    if (delta) {
        OrderedMap details{{QStringLiteral("toUserId"), maskId(toUserId)}};
        for (auto &&[key, value] : changeCountsSummary(*delta).entries())
            details.insert(key, value);
        details.insert(QStringLiteral("softDeletedHardDeleteCategories"), qint64(categoryTombstones.size()));
        details.insert(QStringLiteral("softDeletedHardDeletePrompts"), qint64(promptTombstones.size()));
        log().info(QStringLiteral("Applying local staging delta: ") + formatLogDetails(details));
    }
    // The runs hold plain pointers, so these empty objects give them something valid to point at
    // when remote or delta is absent. Being static, they outlive both runs.
    static const RowIndex kNoRows;
    static const QSet<QString> kNoIds;

    const SameUserRun categoryRun{
        {kCategories, QStringLiteral("category"), QStringLiteral("Category"),
         remote ? &remote->remoteCategoriesById : &kNoRows, remote ? &remote->remoteCategoriesByOrigin : &kNoRows,
         delta ? &delta->changedCategories : &kNoIds, &SameUserMergeContext::isNewerThanMatchingCategory,
         &SameUserMergeContext::remoteOnlyCategorySortRowsSameUser},
        TableShape::Categories,
        categoryTombstones,
        nullptr};
    // Categories have to be finished first, since the prompt run below points at their id map.
    // Only the plan is kept here; changed category ids are not reported to the caller.
    const SameUserPlan categories = mergeSameUserTable(tx, categoryRun, deviceId, toUserId, now, delta, remote).plan;
    const SameUserRun promptRun{
        {kPrompts, QStringLiteral("prompt"), QStringLiteral("Prompt"), remote ? &remote->remotePromptsById : &kNoRows,
         remote ? &remote->remotePromptsByOrigin : &kNoRows, delta ? &delta->changedPrompts : &kNoIds,
         &SameUserMergeContext::isNewerThanMatchingPrompt, &SameUserMergeContext::remoteOnlyPromptSortRowsSameUser},
        TableShape::Prompts,
        promptTombstones,
        &categories.idMap};
    const SameUserOutcome promptOutcome = mergeSameUserTable(tx, promptRun, deviceId, toUserId, now, delta, remote);
    const SameUserPlan &prompts = promptOutcome.plan;

    normalizeSortOrders(tx, deviceId, categories.targetIds, now, categories.remoteOnly, kCategories, toUserId);
    normalizeSortOrders(tx, deviceId, prompts.targetIds, now, prompts.remoteOnly, kPrompts, toUserId);
    // The handled lists stay unset, which makes mergeLocalStaging clear all of the device's staged
    // rows, including stale and unchanged ones that were not written.
    StagingMergeResult result{categories.targetIds, prompts.targetIds, true, categories.remoteOnly, prompts.remoteOnly};
    result.promptIdChanges = promptOutcome.idChanges;
    return result;
}

// An empty user id or an empty staging area gives an empty result and leaves the staging snapshot
// in place. preserveIds picks the route: true for the same-user merge, false for the cross-user
// import, which ignores the delta. An exception from the fetch or the write reaches the caller.
QCoro::Task<std::optional<StagingMergeResult>> mergeLocalStaging(SyncDatabase &db, PreferencesService &prefs,
                                                                 bool preserveIds, QString toUserId,
                                                                 std::optional<StagingDelta> delta)
{
    if (toUserId.isEmpty())
        co_return std::nullopt;
    const QString deviceId = getOrCreateDeviceId(prefs);
    if (!hasStagedRows(db, deviceId)) {
        log().info(QStringLiteral("No local staging data to merge: ")
                   + formatLogDetails({{QStringLiteral("toUserId"), maskId(toUserId)}}));
        co_return std::nullopt;
    }
    // One timestamp serves the whole merge, so deletion markers, imported rows and renumbered rows
    // carry the same time.
    const QString now = DateTime::nowUtc().toIsoUtc();
    std::optional<SameUserMergeContext> sameUser;
    std::optional<CrossUserImportContext> crossUser;
    // The backend is asked before the transaction begins, so the database is not held for writing
    // while the network answers. Exactly one of the two contexts is filled, matching the branch
    // taken inside the transaction.
    if (preserveIds) {
        auto fetch = fetchRemoteRowsForSameUserMerge(db, delta, deviceId, toUserId);
        sameUser = co_await std::move(fetch);
    } else {
        auto fetch = fetchRemoteRowsForImport(db, deviceId, toUserId);
        crossUser = co_await std::move(fetch);
    }
    // Declared outside the lambda because the transaction body returns nothing; it is filled there
    // and read only after the write has been awaited.
    StagingMergeResult result;
    const auto withCounts = [&](SqliteConnection &tx) {
        OrderedMap details{{QStringLiteral("toUserId"), maskId(toUserId)},
                           {QStringLiteral("preserveIds"), preserveIds}};
        for (auto &&[key, value] : countStagedLocalRows(tx, deviceId).entries())
            details.insert(key, value);
        return details;
    };
    auto write = db.pool().writeTransaction([&](SqliteConnection &tx) {
        log().info(QStringLiteral("Merge local staging start: ") + formatLogDetails(withCounts(tx)));
        result = preserveIds ? mergeLocalStagingSameUser(tx, deviceId, toUserId, now,
                                                         preserveIds ? delta : std::nullopt, sameUser)
                             : importLocalStagingAcrossUsers(tx, deviceId, toUserId, now, *crossUser);
        log().info(QStringLiteral("Merge local staging ids: ")
                   + formatLogDetails({{QStringLiteral("toUserId"), maskId(toUserId)},
                                       {QStringLiteral("preserveIds"), preserveIds},
                                       {QStringLiteral("localCategoryCount"), qint64(result.categoryIds.size())},
                                       {QStringLiteral("localPromptCount"), qint64(result.promptIds.size())}}));
        // Staged rows are deleted in the same transaction that writes their merged copies, so a
        // failed merge does not lose them and a finished one does not leave them to be merged
        // twice.
        if (result.handledStagedCategoryIds && result.handledStagedPromptIds) {
            deleteStagedRowsWithIds(tx, deviceId, QStringLiteral("prompt_entries_local"),
                                    *result.handledStagedPromptIds);
            deleteStagedRowsWithIds(tx, deviceId, QStringLiteral("prompt_categories_local"),
                                    *result.handledStagedCategoryIds);
        } else {
            deleteLocalRowsOfUser(tx, deviceId);
        }
        OrderedMap after{{QStringLiteral("toUserId"), maskId(toUserId)}};
        for (auto &&[key, value] : countStagedLocalRows(tx, deviceId).entries())
            after.insert(key, value);
        log().info(QStringLiteral("Merge local staging complete: ") + formatLogDetails(after));
    });
    co_await std::move(write);
    // Reached only once the write has succeeded. If it throws, the snapshot is still there for the
    // next attempt to work out its delta from.
    clearLocalStagingSnapshot(prefs);
    try {
        moveRememberedInputs(prefs, result.promptIdChanges);
    } catch (...) {
        // The rows are merged; only their remembered inputs stay behind.
        log().warning(QStringLiteral("Failed to move remembered inputs to merged prompts"), describeCurrentException());
    }
    co_return result;
}

} // namespace staging
