#pragma once
// The category list: follows the category table in force (the synced table
// while a user is signed in with sync on, else the local-only twin under the
// device id), publishes a CategoryListState on every visible change, and
// runs the category store commands. A command writes and completes with the
// current state; the list changes when the watch delivers the written rows.
// Sort orders given to items the watch has not delivered yet are kept as
// pending, so a second command before the delivery counts them.
//
// Logs to "CategoriesProvider".

#include "data/categoryrepository.h"
#include "data/listprovider.h"
#include "data/listshapes.h"
#include "data/liststates.h"

class CategoriesProvider : public ListProvider<CategoryShape> {
    Q_OBJECT
    // The shared list logic calls the steps below that are this list's own.
    friend class ListProvider<CategoryShape>;

public:
    // Starts at once: resolves the table and user, subscribes, and listens to
    // sign-in, sync and language changes.
    CategoriesProvider(PreferencesService &preferences, db::AppDatabase &database, StoreScope &scope,
                       LanguageSource &language, QObject *parent = nullptr);

    const CategoryListState &state() const { return m_state; }
    CategoryRepository &repository() { return m_repository; }

    // Store commands.
    QCoro::Task<CategoryListState> upsertCategory(model::PromptCategory category, bool atTop);
    QCoro::Task<CategoryListState> upsertCategories(QList<model::PromptCategory> categories, bool atTop);
    QCoro::Task<CategoryListState> purgeCategories(Test test);
    QCoro::Task<CategoryListState> restoreCategories(Test test);
    QCoro::Task<CategoryListState> reorderCategories(QStringList ids);

    // The delivered creation time, else now in UTC.
    DateTime createdAtFor(const QString &id) const;

    // Publishes when the list differs from the state's (or on first load).
    bool applyCategoryRowsUpdate(const QList<model::PromptCategory> &categories);

    void onSyncedCategoryRows(QList<db::PromptCategory> rows) { deliverSynced(std::move(rows)); }
    void onLocalCategoryRows(QList<db::PromptCategoryLocal> rows) { deliverLocal(std::move(rows)); }

signals:
    void stateChanged(const CategoryListState &state);

private:
    db::WatchQuery *watchRows(bool local, const QString &userId);
    void afterStoreUserResolved() {}
    void publishIdle() { dispatch({{}, true}); }
    bool publishRecords(const QList<model::PromptCategory> &records) { return applyCategoryRowsUpdate(records); }
    // A short list: published whole.
    std::optional<bool> publishChangedRecord(qsizetype, bool, const QList<model::PromptCategory> &)
    {
        return std::nullopt;
    }
    QList<model::PromptCategory> *publishedInPlace() { return nullptr; }
    void afterDelivery(const Held &rows, const listdelivery::IdDiff &diff);
    void prepareSwitch(bool toLocal, const QString &newUserId) {}
    void resetForSwitch();
    QCoro::Task<void> writeSortOrders(bool local, QList<QPair<QString, double>> changes, QString deviceId)
    {
        return m_repository.writeCategorySortOrders(local, std::move(changes), std::move(deviceId));
    }

    db::PromptCategoriesCompanion companionFor(const model::PromptCategory &category, const QString &originId,
                                               double sortOrder) const;
    QString originIdFor(const model::PromptCategory &category, const model::PromptCategory *existing) const;
    void dispatch(const ReplaceCategoriesAction &action);

    CategoryRepository m_repository;
    CategoryListState m_state;
    QHash<QString, DateTime> m_knownCreatedAt;
};
