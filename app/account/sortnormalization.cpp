/*
 * Renumbers sort_order after staged rows were merged into an account. normalizeSortOrders reads
 * the user's live rows inside the caller's transaction, splits them into merged (local) and other
 * (remote) rows, works out target positions and hands those that differ to writeSortOrders.
 * runPostSyncNormalization repeats this for both tables: it connects, polls the row counts and the
 * sync status until other rows arrive or downloading stops, then opens one write transaction.
 * Table names are checked before they enter SQL text, and the wait step is the shared mutable
 * state.
 */
#include "account/sortnormalization.h"

#include "account/localstaging.h"
#include "account/powersyncservice.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "core/privacy.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace staging {

using namespace rowmaps;

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }

// Shared by all runs in the process and read anew at each pause, so a change also affects a run
// that is already waiting.
std::chrono::milliseconds g_waitStep = kPostSyncWaitStep;

// Only the two synced tables are normalised; the name goes into SQL text.
const QString &checkedTable(const QString &table)
{
    if (table != QLatin1String("prompt_categories") && table != QLatin1String("prompt_entries"))
        throw std::invalid_argument("sort normalisation: unknown table");
    return table;
}

void sortItems(QList<SortPlacementItem> &items)
{
    // std::sort needs a strict ordering, so equal items have to compare as false; hence "< 0" and
    // not "<= 0" on the three-way result.
    std::sort(items.begin(), items.end(),
              [](const SortPlacementItem &a, const SortPlacementItem &b) { return compareSortPlacement(a, b) < 0; });
}

QVariantList variantsOf(const QList<OrderedMap> &maps)
{
    QVariantList out;
    for (const OrderedMap &m : maps)
        out << QVariant::fromValue(m);
    return out;
}

// A connection still being made counts as downloading, because the rows it will bring cannot have
// arrived yet.
bool isDownloading(const SyncStatus &status) { return status.connecting || status.downloading; }

} // namespace

// MIN over no rows still yields one row, holding NULL. The type check below turns that NULL, and a
// sort_order stored as text, into an empty result instead of a misleading 0.
std::optional<double> selectMinSortOrder(SqliteConnection &tx, const QString &table, const QString &userId)
{
    const auto row = tx.queryOne(QStringLiteral("SELECT MIN(sort_order) AS min_sort FROM ") + checkedTable(table)
                                     + QStringLiteral(" WHERE user_id = ? AND deleted_at IS NULL"),
                                 {userId});
    if (!row)
        return std::nullopt;
    const SqlValue v = row->value(u"min_sort");
    if (v.isInteger() || v.isReal())
        return v.toReal();
    return std::nullopt;
}

QList<OrderedMap> selectDuplicateSortOrderGroups(SqliteConnection &tx, const QString &table, const QString &userId)
{
    QList<OrderedMap> groups;
    // At most five groups come back, which keeps the log line short. The groupCount that
    // reportDuplicateSortOrders logs therefore stops at 5 however many duplicates the table holds.
    const SqlRows rows = tx.query(
        QStringLiteral("SELECT sort_order, COUNT(*) AS count, group_concat(id) AS ids, group_concat(origin_id) "
                       "AS origin_ids FROM ")
            + checkedTable(table)
            + QStringLiteral(" WHERE user_id = ? AND deleted_at IS NULL GROUP BY sort_order HAVING COUNT(*) > "
                             "1 ORDER BY sort_order LIMIT 5"),
        {userId});
    for (const SqlRow &row : rows)
        groups << duplicateGroupSummary(rowMapOf(row));
    return groups;
}

// Only reads and logs, so it can be called before and after a renumbering in the same transaction
// to show what changed. When there are no duplicates it writes nothing to the log.
void reportDuplicateSortOrders(SqliteConnection &tx, const QString &table, const QString &userId, const QString &stage)
{
    const QList<OrderedMap> groups = selectDuplicateSortOrderGroups(tx, table, userId);
    if (groups.isEmpty())
        return;
    log().warning(QStringLiteral("Duplicate sort_order groups detected: ")
                  + formatLogDetails({{QStringLiteral("table"), table},
                                      {QStringLiteral("userId"), maskId(userId)},
                                      {QStringLiteral("stage"), stage},
                                      {QStringLiteral("groupCount"), qint64(groups.size())},
                                      {QStringLiteral("preview"), variantsOf(groups)}}));
}

void writeSortOrders(SqliteConnection &tx, const QString &table, const QList<SqlParams> &updates)
{
    if (updates.isEmpty())
        return;
    const QString sql = QStringLiteral("UPDATE ") + checkedTable(table)
                        + QStringLiteral(" SET sort_order = ?, updated_at = ?, last_modified_by = ? WHERE id = ?");
    // One statement per row in the given transaction. The values bind by position, so each list
    // must hold the three new values first and the id last.
    for (const SqlParams &values : updates)
        tx.execute(sql, values);
}

// Does nothing unless at least one of localIds is a live row of the user in this table; the other
// rows alone are never renumbered. Rows in the trash are neither read nor moved. The caller owns
// the transaction, so the rows it has just written there are visible to the query below.
void normalizeSortOrders(SqliteConnection &tx, const QString &deviceId, const QSet<QString> &localIds,
                         const QString &now, const QList<SortPlacementItem> &remoteFallback, const QString &table,
                         const QString &userId)
{
    if (localIds.isEmpty())
        return;
    const SqlRows rows =
        tx.query(QStringLiteral("SELECT id, origin_id, sort_order, created_at FROM ") + checkedTable(table)
                     + QStringLiteral(" WHERE user_id = ? AND deleted_at IS NULL"),
                 {userId});
    if (rows.isEmpty())
        return;
    QSet<QString> seen;
    QList<SortPlacementItem> local;
    QList<SortPlacementItem> remote;
    for (const SqlRow &sqlRow : rows) {
        const RowMap row = rowMapOf(sqlRow);
        const auto id = rowId(row);
        if (!id)
            continue;
        // Holds the ids of local and remote rows alike, so that a backend item already on this
        // device, in either group, is not counted a second time from remoteFallback.
        seen.insert(*id);
        SortPlacementItem item{*id, rowOriginId(row), sortOrderOf(row.value(QStringLiteral("sort_order"))),
                               timeOrEpoch(row.value(QStringLiteral("created_at")))};
        (localIds.contains(*id) ? local : remote) << item;
    }
    if (local.isEmpty())
        return;
    QList<SortPlacementItem> missing;
    for (const SortPlacementItem &item : remoteFallback) {
        if (!seen.contains(item.id))
            missing << item;
    }
    // The account's other rows as far as they are known: those on this device plus those the
    // backend listed that are not downloaded yet. Where both know a row, the device's sort order
    // is the one used.
    const QList<SortPlacementItem> context = remote + missing;
    const SortOrderCollisionReport collisions = findSortOrderCollisions(local, context);

    OrderedMap details{{QStringLiteral("table"), table},
                       {QStringLiteral("userId"), maskId(userId)},
                       {QStringLiteral("localCount"), qint64(local.size())},
                       {QStringLiteral("remoteCount"), qint64(remote.size())},
                       {QStringLiteral("remoteFallbackCount"), qint64(remoteFallback.size())},
                       {QStringLiteral("missingRemoteFallbackCount"), qint64(missing.size())},
                       {QStringLiteral("remoteContextCount"), qint64(context.size())}};
    addSortOrderStats(details, QStringLiteral("local"), local);
    addSortOrderStats(details, QStringLiteral("remote"), remote);
    addSortOrderStats(details, QStringLiteral("remoteFallback"), remoteFallback);
    addSortOrderStats(details, QStringLiteral("remoteContext"), context);
    if (collisions.total > 0) {
        details.insert(QStringLiteral("currentSortCollisionCount"), collisions.total);
        if (!collisions.samples.isEmpty())
            details.insert(QStringLiteral("currentSortCollisionPreview"), variantsOf(collisions.samples));
    }
    log().info(QStringLiteral("Normalizing sort_order: ") + formatLogDetails(details));
    reportDuplicateSortOrders(tx, table, userId, QStringLiteral("before normalization"));

    sortItems(local);
    QList<SqlParams> updates;
    // Rows already within the tolerance of their target are left out, so they keep their
    // updated_at and last_modified_by. Running the normalisation again on settled rows then writes
    // nothing.
    const auto place = [&](const SortPlacementItem &item, double target) {
        if (std::abs(item.sortOrder - target) > kSortOrderTolerance)
            updates << SqlParams{target, now, deviceId, item.id};
    };
    OrderedMap done{{QStringLiteral("table"), table}, {QStringLiteral("userId"), maskId(userId)}};
    // The context can be empty although remoteFallback is not: this happens when each of its items
    // turns out to be a local row. There is then nothing to line up in front of, and
    // context.front() would be invalid, so the other branch runs.
    if (!remoteFallback.isEmpty() && !context.isEmpty()) {
        double lowest = context.front().sortOrder;
        for (const SortPlacementItem &item : context)
            lowest = std::min(lowest, item.sortOrder);
        // The local rows end exactly one step before the lowest known row. With three local rows
        // and a lowest order of 0, first is -3 and the targets are -3, -2 and -1. Negative orders
        // are expected here; the account's rows need no update.
        const double first = lowest - double(local.size());
        for (qsizetype i = 0; i < local.size(); ++i)
            place(local[i], first + double(i));
        writeSortOrders(tx, table, updates);
        done.insert(QStringLiteral("mode"), QStringLiteral("preserveRemoteContext"));
        done.insert(QStringLiteral("localRows"), qint64(local.size()));
        done.insert(QStringLiteral("remoteContextRows"), qint64(context.size()));
        done.insert(QStringLiteral("totalUpdated"), qint64(updates.size()));
        done.insert(QStringLiteral("firstLocalSortOrder"), first);
        done.insert(QStringLiteral("nextRemoteSortOrder"), first + double(local.size()));
    } else {
        // Both groups share one counter, so the remote rows move too. With two local and three
        // remote rows, the local ones get 0 and 1 and the remote ones 2, 3 and 4, leaving next at
        // 5.
        sortItems(remote);
        double next = 0;
        for (const SortPlacementItem &item : local)
            place(item, next++);
        for (const SortPlacementItem &item : remote)
            place(item, next++);
        writeSortOrders(tx, table, updates);
        done.insert(QStringLiteral("mode"), QStringLiteral("compactLocalThenRemote"));
        done.insert(QStringLiteral("totalRows"), qint64(local.size() + remote.size()));
        done.insert(QStringLiteral("totalUpdated"), qint64(updates.size()));
        done.insert(QStringLiteral("finalSortOrder"), next);
    }
    reportDuplicateSortOrders(tx, table, userId, QStringLiteral("after normalization"));
    log().info(QStringLiteral("Normalized sort_order complete: ") + formatLogDetails(done));
}

// Counts the user's rows and subtracts those whose ids are in localIds. Rows in the trash count on
// both sides, as neither query filters on deleted_at. Ids that are not in the table simply match
// nothing.
qint64 countRemoteOnlyRows(SyncDatabase &db, const QString &table, const QString &userId, const QSet<QString> &localIds)
{
    if (userId.isEmpty())
        return 0;
    SqliteConnection &reader = db.pool().reader();
    const auto totalRow = reader.queryOne(QStringLiteral("SELECT COUNT(*) AS c FROM ") + checkedTable(table)
                                              + QStringLiteral(" WHERE user_id = ?"),
                                          {userId});
    const qint64 total = totalRow ? totalRow->value(u"c").toInteger().value_or(0) : 0;
    if (localIds.isEmpty())
        return total;
    qint64 sum = 0;
    for (const QStringList &chunk : chunkList(QStringList(localIds.cbegin(), localIds.cend()), kCountIdChunk)) {
        SqlParams params{userId};
        for (const QString &id : chunk)
            params << id;
        // The name has passed checkedTable in the query above, which throws for any other table
        // before this point. Each id gets its own placeholder after the one for the user: 2000 ids
        // make statements of 899, 899 and 202 ids.
        const auto row = reader.queryOne(QStringLiteral("SELECT COUNT(*) AS c FROM ") + table
                                             + QStringLiteral(" WHERE user_id = ? AND id IN (")
                                             + QStringList(chunk.size(), QStringLiteral("?")).join(u',') + u')',
                                         params);
        sum += row ? row->value(u"c").toInteger().value_or(0) : 0;
        // Once the matches reach the total, no other row can be left, so the remaining chunks need
        // no query.
        if (sum >= total)
            return 0;
    }
    return total - sum;
}

void setPostSyncWaitStep(std::chrono::milliseconds step) { g_waitStep = step; }

// The user id and the merge result are taken by value because the coroutine may outlive the
// caller's variables. The service is held by reference and has to live until the run has finished.
QCoro::Task<void> runPostSyncNormalization(PowerSyncService &service, QString userId, MergeResult result)
{
    log().info(QStringLiteral("Post-sync sort_order normalization start: ")
               + formatLogDetails(
                   {{QStringLiteral("userId"), maskId(userId)},
                    {QStringLiteral("preserveIds"), result.preserveIds},
                    {QStringLiteral("localCategoryCount"), qint64(result.categoryIds.size())},
                    {QStringLiteral("localPromptCount"), qint64(result.promptIds.size())},
                    {QStringLiteral("remoteOnlyCategorySortCount"), qint64(result.remoteOnlyCategorySortItems.size())},
                    {QStringLiteral("remoteOnlyPromptSortCount"), qint64(result.remoteOnlyPromptSortItems.size())}}));
    try {
        auto connect = service.connectSyncIfAllowed(QStringLiteral("connect if possible"));
        co_await std::move(connect);
        SyncDatabase &db = service.database();
        if (!result.preserveIds) {
            // A download that is over, or never began, will bring no more rows, so waiting would
            // only delay the renumbering.
            if (!isDownloading(service.currentStatus())) {
                log().info(QStringLiteral("Skipping post-sync wait; no download in progress: ")
                           + formatLogDetails({{QStringLiteral("userId"), maskId(userId)}}));
            } else {
                // Fifteen checks with fourteen pauses between them, so with the default step the
                // wait ends after about 14 seconds even if nothing arrives. The normalisation then
                // runs on whatever is there.
                for (int attempt = 1; attempt <= kPostSyncWaitAttempts; ++attempt) {
                    const qint64 categories =
                        countRemoteOnlyRows(db, QStringLiteral("prompt_categories"), userId, result.categoryIds);
                    const qint64 prompts =
                        countRemoteOnlyRows(db, QStringLiteral("prompt_entries"), userId, result.promptIds);
                    const SyncStatus &status = service.currentStatus();
                    log().info(QStringLiteral("Post-sync normalization wait: ")
                               + formatLogDetails({{QStringLiteral("userId"), maskId(userId)},
                                                   {QStringLiteral("attempt"), attempt},
                                                   {QStringLiteral("remoteCategoryCount"), categories},
                                                   {QStringLiteral("remotePromptCount"), prompts},
                                                   {QStringLiteral("connecting"), status.connecting},
                                                   {QStringLiteral("downloading"), status.downloading}}));
                    // The first foreign row in either table ends the wait; the download need not
                    // be complete. Items still to come are covered by the lists from the backend
                    // that are passed on below.
                    if (categories > 0 || prompts > 0 || !isDownloading(status))
                        break;
                    if (attempt < kPostSyncWaitAttempts) {
                        // Awaiting the timer suspends the coroutine and leaves the event loop
                        // running, so the sync can go on meanwhile. There is no pause after the
                        // last attempt, as no check would follow it.
                        QTimer timer;
                        timer.setSingleShot(true);
                        timer.start(g_waitStep);
                        co_await timer;
                    }
                }
            }
        }
        const QString now = DateTime::nowUtc().toIsoUtc();
        const QString deviceId = getOrCreateDeviceId(service.preferences());
        // Both tables are renumbered in one transaction with the same timestamp. The lambda refers
        // to locals of this coroutine, which stay alive because the write is awaited before they
        // go out of scope.
        auto write = db.pool().writeTransaction([&](SqliteConnection &tx) {
            normalizeSortOrders(tx, deviceId, result.categoryIds, now, result.remoteOnlyCategorySortItems,
                                QStringLiteral("prompt_categories"), userId);
            normalizeSortOrders(tx, deviceId, result.promptIds, now, result.remoteOnlyPromptSortItems,
                                QStringLiteral("prompt_entries"), userId);
        });
        co_await std::move(write);
        log().info(QStringLiteral("Post-sync sort_order normalization complete: ")
                   + formatLogDetails({{QStringLiteral("userId"), maskId(userId)}}));
    } catch (...) {
        log().warning(QStringLiteral("Failed to normalize sort_order after sync for ") + maskId(userId),
                      describeCurrentException());
    }
}

} // namespace staging
