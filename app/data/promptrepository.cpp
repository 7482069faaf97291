/*
 * Turns prompt writes into batches of SQL steps for either the synced or the local table and runs
 * them on the database. A write makes a Batch, has it filled with statements for the chosen table,
 * and hands it over to be run. The add functions stop before the last step, so that a caller can
 * put prompt and category changes into one batch. Where a write reports something back, its steps
 * fill a shared result, which the coroutine reads only after the run has ended.
 */
#include "promptrepository.h"

#include "data/storedtime.h"
#include "data/listwatch.h"
#include "data/tablewrites.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace db;

namespace {

// The batch is taken by value and lives in the coroutine's frame, because the callers return this
// task and leave their own scope while it may still be running. The database is held by reference
// and must outlive the task.
QCoro::Task<void> runBatch(AppDatabase &db, Batch batch)
{
    auto run = db.run(std::move(batch));
    co_await std::move(run);
}

// Queues the prompt steps first and the category step last: the other way round, a category whose
// last prompts expire in this run would still be referred to and would stay. Nothing is read here;
// the steps read when the batch runs, with their own copies of the user id and the cutoff.
template <class Entries, class Categories>
void addExpiredTrashPurge(Batch &batch, const QString &userId, const DateTime &cutoff,
                          std::shared_ptr<ExpiredTrashPurge> purged, std::optional<QStringList> candidates)
{
    // The expired rows among some ids are read and deleted in one step; without candidates every row of
    // the user is read (the trash has no index of its own). With candidates, a slice of them is a step, so
    // that a trash of thousands expiring at once does not hold the window while it goes.
    auto purgeRows = [userId, cutoff, purged](SqliteConnection &conn, const std::optional<QStringList> &ids) {
        // The unary plus keeps SQLite from using an index on user_id, so that the ids can drive
        // the lookup. They are bound as one JSON text such as ["a","b"], which keeps the statement
        // the same for any number of them.
        const SqlRows trashed
            = ids ? conn.query(QStringLiteral("SELECT id, deleted_at FROM \"%1\" WHERE +user_id = ? AND deleted_at IS NOT "
                                              "NULL AND id IN (SELECT value FROM json_each(?))")
                                   .arg(Entries::tableName()),
                               {userId, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(*ids))
                                                              .toJson(QJsonDocument::Compact))})
                  : conn.query(QStringLiteral("SELECT id, deleted_at FROM \"%1\" WHERE user_id = ? AND deleted_at IS NOT NULL")
                                   .arg(Entries::tableName()),
                               {userId});
        QStringList expired;
        for (const SqlRow &row : trashed) {
            const auto at = dateTimeFromText(row.value(u"deleted_at").toText());
            // The comparison is strict: a row trashed exactly at the cutoff stays, as does one
            // whose stored time gives no value.
            if (at && at->microsSinceEpoch() < cutoff.microsSinceEpoch())
                expired << readIdColumn(row);
        }
        for (const QStringList &slice : slices(expired)) {
            const Statement s = deleteStatement(Entries::tableName(), whereIdIn(slice));
            conn.execute(s.sql, s.params);
        }
        // Appended, not assigned: with candidates this runs once for each slice, and the caller
        // gets the ids of all of them.
        purged->promptIds << expired;
    };
    // An empty candidate list differs from none: it checks no prompt, while none reads every
    // trashed prompt of the user. The category step follows in both cases.
    if (candidates) {
        for (const QStringList &slice : slices(*candidates))
            batch.add([purgeRows, slice](SqliteConnection &conn) { purgeRows(conn, slice); });
    } else {
        batch.add([purgeRows](SqliteConnection &conn) { purgeRows(conn, std::nullopt); });
    }
    // A prompt still in the trash counts as a reference, since the subquery does not look at its
    // deleted_at. The cutoff plays no part for categories: a trashed one without prompt rows goes
    // whatever its own time.
    batch.add([userId, purged](SqliteConnection &conn) {
        const SqlRows unused = conn.query(
            QStringLiteral(
                "SELECT c.id AS id FROM \"%1\" AS c WHERE c.user_id = ? AND c.deleted_at IS NOT NULL AND NOT EXISTS "
                "(SELECT 1 FROM \"%2\" AS e WHERE e.user_id = c.user_id AND e.category_id = c.id)")
                .arg(Categories::tableName(), Entries::tableName()),
            {userId});
        for (const SqlRow &row : unused)
            purged->categoryIds << readIdColumn(row);
        for (const QStringList &slice : slices(purged->categoryIds)) {
            const Statement s = deleteStatement(Categories::tableName(), whereIdIn(slice));
            conn.execute(s.sql, s.params);
        }
    });
}

} // namespace

PromptRepository::PromptRepository(AppDatabase &database) : m_db(database) {}

WatchQuery *PromptRepository::watchSyncedPrompts(const QString &userId, QObject *parent) const
{
    return watchGroupedListRows<PromptEntriesTable, PromptCategoriesTable>(m_db, userId, QStringLiteral("category_id"),
                                                                          parent);
}

WatchQuery *PromptRepository::watchLocalPrompts(const QString &userId, QObject *parent) const
{
    return watchGroupedListRows<PromptEntriesLocalTable, PromptCategoriesLocalTable>(
        m_db, userId, QStringLiteral("category_id"), parent);
}

void PromptRepository::addUpsertPromptRows(Batch &batch, bool local, const QList<PromptEntriesCompanion> &companions,
                                           const DateTime &now) const
{
    for (const PromptEntriesCompanion &c : companions) {
        // A creation time the companion brings is kept, and a missing one becomes now. The second
        // stamp is now in either case, so all rows of one call share it.
        const PromptEntriesCompanion stamped
            = c.withTimestamps(c.createdAt.present() ? c.createdAt : Value<DateTime>(now), now);
        if (local)
            addSaveRow<PromptEntriesLocalTable>(batch, toLocalCompanion(stamped));
        else
            addSaveRow<PromptEntriesTable>(batch, stamped);
    }
}

QCoro::Task<void> PromptRepository::upsertPromptRow(bool local, PromptEntriesCompanion companion)
{
    // This is no coroutine itself: the batch is built and the time taken during the call, and only
    // the run is left to the returned task.
    Batch batch;
    addUpsertPromptRows(batch, local, {companion}, nowUtc());
    return runBatch(m_db, std::move(batch));
}

QCoro::Task<void> PromptRepository::upsertPromptRows(bool local, QList<PromptEntriesCompanion> companions)
{
    Batch batch;
    addUpsertPromptRows(batch, local, companions, nowUtc());
    return runBatch(m_db, std::move(batch));
}

QCoro::Task<int> PromptRepository::deletePromptRows(bool local, QStringList ids)
{
    if (ids.isEmpty())
        co_return 0;
    // The count is shared because the step that sets it belongs to the batch, which is moved away
    // into the run. It is read only after the await; a run that throws returns no count.
    auto deleted = std::make_shared<int>(0);
    Batch batch;
    addDeletePromptRows(batch, local, ids, deleted);
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
    co_return *deleted;
}

QCoro::Task<void> PromptRepository::trashPromptRows(bool local, QStringList ids, std::optional<DateTime> at,
                                                    QString deviceId)
{
    Batch batch;
    // One time is settled for the whole call, so prompts trashed together carry the same one.
    addTrashPromptRows(batch, local, ids, at.value_or(nowUtc()), deviceId);
    return runBatch(m_db, std::move(batch));
}

QCoro::Task<void> PromptRepository::restorePromptRows(bool local, QStringList ids, QString deviceId)
{
    Batch batch;
    addRestorePromptRows(batch, local, ids, deviceId);
    return runBatch(m_db, std::move(batch));
}

QCoro::Task<void> PromptRepository::writePromptSortOrders(bool local, QList<QPair<QString, double>> sortOrders,
                                                          QString deviceId)
{
    Batch batch;
    // The tables are separate types, so the run-time flag has to choose between two template
    // instances.
    if (local)
        addSortOrderStatements<PromptEntriesLocalTable>(batch, sortOrders, nowUtc(), deviceId);
    else
        addSortOrderStatements<PromptEntriesTable>(batch, sortOrders, nowUtc(), deviceId);
    return runBatch(m_db, std::move(batch));
}

// Example with a cutoff of 10 March: of two prompts in a trashed category, the one trashed on 1
// March goes and the one of 12 March stays, and so does the category it refers to. Had both been
// trashed on 1 March, the category would go in the same run.
QCoro::Task<ExpiredTrashPurge> PromptRepository::purgeExpiredTrash(bool local, QString userId, DateTime cutoff,
                                                                   std::optional<QStringList> candidates)
{
    auto purged = std::make_shared<ExpiredTrashPurge>();
    // Without a user id no batch is run, and the result is empty.
    if (userId.isEmpty())
        co_return *purged;
    Batch batch;
    if (local)
        addExpiredTrashPurge<PromptEntriesLocalTable, PromptCategoriesLocalTable>(batch, userId, cutoff, purged, candidates);
    else
        addExpiredTrashPurge<PromptEntriesTable, PromptCategoriesTable>(batch, userId, cutoff, purged, candidates);
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
    co_return *purged;
}

void PromptRepository::addTrashPromptRows(Batch &batch, bool local, const QStringList &ids, const DateTime &at,
                                          const QString &deviceId) const
{
    if (local)
        addTrashRows<PromptEntriesLocalTable>(batch, ids, at, deviceId);
    else
        addTrashRows<PromptEntriesTable>(batch, ids, at, deviceId);
}

// Only queues the statements. PromptsProvider::setPromptsDeletedAt queues the restoring of the
// prompts' categories in the same batch before this.
void PromptRepository::addRestorePromptRows(Batch &batch, bool local, const QStringList &ids,
                                            const QString &deviceId) const
{
    if (local)
        addRestoreRows<PromptEntriesLocalTable>(batch, ids, deviceId, false);
    else
        addRestoreRows<PromptEntriesTable>(batch, ids, deviceId, false);
}

// The counter may be left null by callers that do not need the number, as
// PromptsProvider::categoryDeletion does.
void PromptRepository::addDeletePromptRows(Batch &batch, bool local, const QStringList &ids,
                                           std::shared_ptr<int> deleted) const
{
    if (local)
        addDeleteRows<PromptEntriesLocalTable>(batch, ids, std::move(deleted));
    else
        addDeleteRows<PromptEntriesTable>(batch, ids, std::move(deleted));
}
