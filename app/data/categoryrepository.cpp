/*
 * Turns category writes into batches for either the synced or the local-only table. The add...
 * methods only append statements to a batch, so a caller can join them with other writes; the
 * coroutines build a batch of their own, hand it to m_db.run and await it. Every write picks its
 * table type from `local` at run time, since the table is a template argument of the helpers.
 * Nothing here keeps state besides the database reference.
 */
#include "categoryrepository.h"

#include "data/listwatch.h"
#include "data/tablewrites.h"

using namespace db;

CategoryRepository::CategoryRepository(AppDatabase &database) : m_db(database) {}

WatchQuery *CategoryRepository::watchSyncedCategories(const QString &userId, QObject *parent) const
{
    return watchListRows<PromptCategoriesTable>(m_db, userId, parent);
}

WatchQuery *CategoryRepository::watchLocalCategories(const QString &userId, QObject *parent) const
{
    return watchListRows<PromptCategoriesLocalTable>(m_db, userId, parent);
}

// The caller passes `now`, so all rows of one call share one instant however long the loop takes.
void CategoryRepository::addUpsertCategoryRows(Batch &batch, bool local,
                                               const QList<PromptCategoriesCompanion> &companions,
                                               const DateTime &now) const
{
    for (const PromptCategoriesCompanion &c : companions) {
        // A creation time already set is kept and only an absent one becomes `now`: a companion
        // created at 09:00 and saved at 10:00 keeps 09:00 and gets 10:00 as its update time.
        const PromptCategoriesCompanion stamped
            = c.withTimestamps(c.createdAt.present() ? c.createdAt : Value<DateTime>(now), now);
        // Stamping comes before the conversion, so both tables get their times by the same rule.
        if (local)
            addSaveRow<PromptCategoriesLocalTable>(batch, toLocalCompanion(stamped));
        else
            addSaveRow<PromptCategoriesTable>(batch, stamped);
    }
}

QCoro::Task<void> CategoryRepository::upsertCategoryRow(bool local, PromptCategoriesCompanion companion)
{
    Batch batch;
    addUpsertCategoryRows(batch, local, {companion}, nowUtc());
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
}

// The list is taken by value because a coroutine may outlive the caller's arguments; a reference
// could dangle after a suspension.
QCoro::Task<void> CategoryRepository::upsertCategoryRows(bool local, QList<PromptCategoriesCompanion> companions)
{
    // An empty list ends here, so no batch is run for it.
    if (companions.isEmpty())
        co_return;
    Batch batch;
    addUpsertCategoryRows(batch, local, companions, nowUtc());
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
}

QCoro::Task<int> CategoryRepository::deleteCategoryRows(bool local, QStringList ids)
{
    if (ids.isEmpty())
        co_return 0;
    // The counter is shared between this coroutine and the batch, which is moved away below. It
    // holds the count only once the run has been awaited, so it is read last.
    auto deleted = std::make_shared<int>(0);
    Batch batch;
    addDeleteCategoryRows(batch, local, ids, deleted);
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
    co_return *deleted;
}

QCoro::Task<void> CategoryRepository::restoreCategoryRows(bool local, QStringList ids, QString deviceId)
{
    Batch batch;
    // Passes false as the last argument, where addRestoreTrashedCategoryRows passes true; the two
    // restores are not interchangeable.
    if (local)
        addRestoreRows<PromptCategoriesLocalTable>(batch, ids, deviceId, false);
    else
        addRestoreRows<PromptCategoriesTable>(batch, ids, deviceId, false);
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
}

QCoro::Task<void> CategoryRepository::writeCategorySortOrders(bool local, QList<QPair<QString, double>> sortOrders,
                                                              QString deviceId)
{
    if (sortOrders.isEmpty())
        co_return;
    Batch batch;
    if (local)
        addSortOrderStatements<PromptCategoriesLocalTable>(batch, sortOrders, nowUtc(), deviceId);
    else
        addSortOrderStatements<PromptCategoriesTable>(batch, sortOrders, nowUtc(), deviceId);
    auto run = m_db.run(std::move(batch));
    co_await std::move(run);
}

// The instant comes from the caller, so categories and prompts trashed in one transaction can
// carry the same time.
void CategoryRepository::addTrashCategoryRows(Batch &batch, bool local, const QStringList &ids, const DateTime &at,
                                              const QString &deviceId) const
{
    if (local)
        addTrashRows<PromptCategoriesLocalTable>(batch, ids, at, deviceId);
    else
        addTrashRows<PromptCategoriesTable>(batch, ids, at, deviceId);
}

void CategoryRepository::addRestoreTrashedCategoryRows(Batch &batch, bool local, const QStringList &ids,
                                                       const QString &deviceId) const
{
    if (local)
        addRestoreRows<PromptCategoriesLocalTable>(batch, ids, deviceId, true);
    else
        addRestoreRows<PromptCategoriesTable>(batch, ids, deviceId, true);
}

void CategoryRepository::addDeleteCategoryRows(Batch &batch, bool local, const QStringList &ids,
                                               std::shared_ptr<int> deleted) const
{
    if (local)
        addDeleteRows<PromptCategoriesLocalTable>(batch, ids, std::move(deleted));
    else
        addDeleteRows<PromptCategoriesTable>(batch, ids, std::move(deleted));
}
