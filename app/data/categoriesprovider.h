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
#include "data/liststates.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <optional>

class PowerSyncService;
class PreferencesService;
class SettingsSource;

class CategoriesProvider : public QObject {
    Q_OBJECT
public:
    using Test = std::function<bool(const model::PromptCategory &)>;

    // Starts at once: resolves the table and user, subscribes, and listens to
    // sign-in, sync and language changes.
    CategoriesProvider(PreferencesService &preferences, db::AppDatabase &database, PowerSyncService &sync,
                       SettingsSource &settings, QObject *parent = nullptr);
    ~CategoriesProvider() override;

    const CategoryListState &state() const { return m_state; }
    bool useLocal() const { return m_useLocal.value_or(true); }
    QString storeUserId() const { return m_storeUserId.value_or(QString()); }
    CategoryRepository &repository() { return m_repository; }

    // Store commands.
    QCoro::Task<CategoryListState> upsertCategory(model::PromptCategory category, bool atTop, bool reassignSortOrder);
    QCoro::Task<CategoryListState> upsertCategories(QList<model::PromptCategory> categories, bool atTop,
                                                    bool reassignSortOrder);
    QCoro::Task<CategoryListState> purgeCategories(Test test);
    QCoro::Task<CategoryListState> restoreCategories(Test test);
    QCoro::Task<CategoryListState> reorderCategories(QStringList ids);

    // Bookkeeping the commands read.
    // Smallest known or pending value minus 1 (at top) or largest plus 1; 0 with none.
    double nextSortOrder(bool atTop) const;
    std::optional<double> knownSortOrderFor(const QString &id) const;
    bool hasKnownSortOrder(const QString &id) const;
    // The delivered creation time, else now in UTC.
    DateTime createdAtFor(const QString &id) const;
    const QHash<QString, double> &pendingSortOrders() const { return m_pendingSortOrders; }
    const QHash<QString, double> &knownSortOrders() const { return m_knownSortOrders; }

    // Publishes when the list differs from the state's (or on first load).
    bool applyCategoryRowsUpdate(const QList<model::PromptCategory> &categories);
    // Rebuilds the records from the delivered rows (sample texts follow the language).
    void refreshListRecords();
    // Moves to the table and user now in force; nothing when both are the same.
    void switchDataSource(const QString &reason);

    void onSyncedCategoryRows(QList<db::PromptCategory> rows);
    void onLocalCategoryRows(QList<db::PromptCategoryLocal> rows);

signals:
    void stateChanged(const CategoryListState &state);

private:
    void subscribeRows();
    QString resolveStoreUserId(bool local) const;
    QString deviceIdForWrites() const;
    bool commandUsesLocal() const;
    db::PromptCategoriesCompanion companionFor(const model::PromptCategory &category, const QString &originId,
                                               double sortOrder) const;
    QString originIdFor(const model::PromptCategory &category, const model::PromptCategory *existing) const;
    void dispatch(const ReplaceCategoriesAction &action);
    template <class Row>
    void onRows(QList<Row> rows, QList<Row> previous, bool synced);
    void logBadRows(const QStringList &errors);

    PreferencesService &m_prefs;
    CategoryRepository m_repository;
    PowerSyncService &m_sync;
    CategoryListState m_state;
    std::optional<bool> m_useLocal;
    std::optional<QString> m_storeUserId;
    QList<db::PromptCategory> m_syncedRows;
    QList<db::PromptCategoryLocal> m_localRows;
    QHash<QString, double> m_knownSortOrders;
    QHash<QString, double> m_pendingSortOrders;
    QHash<QString, DateTime> m_knownCreatedAt;
    QPointer<db::WatchQuery> m_rows;
    QSet<QString> m_loggedBadRows;
};
