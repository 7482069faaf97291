#pragma once
// The category data source: the watch queries and writes of
// `prompt_categories` and its local-only twin `prompt_categories_local`.
// Every write takes the table choice as `local`; companions are given in the
// synced form and written to whichever table is chosen.

#include "data/appdatabase.h"
#include "data/watchquery.h"

#include <QCoro/QCoroTask>

class CategoryRepository {
public:
    explicit CategoryRepository(db::AppDatabase &database);

    db::AppDatabase &database() const { return m_db; }

    // Every row of the user, trashed ones too; the whole list again after
    // every commit that touched the table. Owned by parent, not started.
    db::WatchQuery *watchSyncedCategories(const QString &userId, QObject *parent) const;
    db::WatchQuery *watchLocalCategories(const QString &userId, QObject *parent) const;

    // Stamps updated_at (and created_at when absent) with the write time.
    QCoro::Task<void> upsertCategoryRow(bool local, db::PromptCategoriesCompanion companion);
    // One transaction, one time stamp for all.
    QCoro::Task<void> upsertCategoryRows(bool local, QList<db::PromptCategoriesCompanion> companions);
    // The number of rows deleted.
    QCoro::Task<int> deleteCategoryRows(bool local, QStringList ids);
    QCoro::Task<void> restoreCategoryRows(bool local, QStringList ids, QString deviceId);
    QCoro::Task<void> writeCategorySortOrders(bool local, QList<QPair<QString, double>> sortOrders, QString deviceId);

    // Pieces of transactions that also write prompts.
    void addTrashCategoryRows(db::Batch &batch, bool local, const QStringList &ids, const DateTime &at,
                              const QString &deviceId) const;
    void addRestoreTrashedCategoryRows(db::Batch &batch, bool local, const QStringList &ids,
                                       const QString &deviceId) const;
    void addDeleteCategoryRows(db::Batch &batch, bool local, const QStringList &ids,
                               std::shared_ptr<int> deleted = {}) const;
    void addUpsertCategoryRows(db::Batch &batch, bool local, const QList<db::PromptCategoriesCompanion> &companions,
                               const DateTime &now) const;

private:
    db::AppDatabase &m_db;
};
