#pragma once
// The prompt list: follows the prompt table in force like the category list
// does, keeps the set of collapsed prompt cards, cleans up the remembered
// inputs of deleted prompts, and runs the prompt store commands (upserts,
// trash, restore, purge, category deletion, ordering, collapse). A command
// writes and completes with the current state; the list changes when the
// watch delivers the written rows. Only the collapse commands publish a new
// state themselves.
//
// Logs to "PromptsProvider".

#include "data/categoryrepository.h"
#include "data/liststates.h"
#include "data/orderedidset.h"
#include "data/promptrepository.h"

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

class PromptsProvider : public QObject {
    Q_OBJECT
public:
    using Test = std::function<bool(const model::PromptEntry &)>;

    // Starts at once: resolves the table and user, loads the collapsed ids,
    // subscribes, and listens to sign-in, sync and language changes.
    PromptsProvider(PreferencesService &preferences, db::AppDatabase &database, PowerSyncService &sync,
                    SettingsSource &settings, QObject *parent = nullptr);
    ~PromptsProvider() override;

    const PromptListState &state() const { return m_state; }
    bool useLocal() const { return m_useLocal.value_or(true); }
    QString storeUserId() const { return m_storeUserId.value_or(QString()); }
    const OrderedIdSet &collapsedPromptIds() const { return m_collapsed; }
    PromptRepository &repository() { return m_prompts; }

    // Upserts. Callers pass the newOnTop setting as atTop and expandDef as
    // expandByDefault; single saves keep a known sort order, batches place
    // every item anew.
    QCoro::Task<PromptListState> upsertPrompt(model::PromptEntry prompt, bool atTop, bool expandByDefault,
                                              bool reassignSortOrder);
    QCoro::Task<PromptListState> upsertPrompts(QList<model::PromptEntry> prompts, bool atTop, bool expandByDefault,
                                               bool reassignSortOrder);

    // Trash, restore and purge.
    QCoro::Task<PromptListState> purgePrompts(Test test);
    // A time moves the matching prompts to the trash; none restores them
    // (and their trashed categories) under the restore rule.
    QCoro::Task<PromptListState> setPromptsDeletedAt(Test test, std::optional<DateTime> deletedAt);
    // A category that still holds prompts outside the trash goes to the
    // trash with them; one without such prompts is deleted for good with its
    // trashed prompts.
    QCoro::Task<PromptListState> deleteCategories(QStringList categoryIds, DateTime deletedAt);
    QCoro::Task<PromptListState> deleteCategory(QString categoryId, DateTime deletedAt);
    // Deletes from the table (not from the list, which may not have loaded
    // yet) the prompts trashed before the cutoff, then the trashed categories
    // no prompt row refers to any more.
    QCoro::Task<ExpiredTrashPurge> purgeExpiredTrash(DateTime cutoff);

    // Ordering and collapsed cards.
    QCoro::Task<PromptListState> reorderPrompts(QStringList ids);
    QCoro::Task<PromptListState> setPromptCollapsed(QString id, bool collapsed);
    QCoro::Task<PromptListState> setPromptsCollapsed(QStringList ids, bool collapsed);

    // Bookkeeping the commands read and write.
    double nextSortOrder(bool atTop) const;
    std::optional<double> knownSortOrderFor(const QString &id) const;
    bool hasKnownSortOrder(const QString &id) const;
    const QHash<QString, double> &pendingSortOrders() const { return m_pendingSortOrders; }
    const QHash<QString, double> &knownSortOrders() const { return m_knownSortOrders; }
    // True when the in-memory set changed; the stored list follows.
    bool setCollapsedId(const QString &id, bool collapsed);
    bool updateCollapsedIds(const QStringList &ids, bool collapsed);
    void storeCollapsedChange(const QString &id, bool collapsed);

    bool applyPromptRowsUpdate(const QList<model::PromptEntry> &prompts);
    void refreshListRecords();
    // Drops the collapsed state of prompts whose rows went away.
    void pruneCollapsedIds(const QStringList &goneIds);
    // Drops the remembered inputs of prompts trashed or gone.
    void pruneRememberedInputs(const QStringList &deletedIds);
    // Throws when the per-user preferences of a previous account cannot be
    // cleared; the provider then stays as it was and a retry starts over.
    void switchDataSource(const QString &reason);

    void onSyncedPromptRows(QList<db::PromptEntry> rows);
    void onLocalPromptRows(QList<db::PromptEntryLocal> rows);

signals:
    void stateChanged(const PromptListState &state);

private:
    void subscribeRows();
    QString resolveStoreUserId(bool local) const;
    QString deviceIdForWrites() const;
    bool commandUsesLocal() const;
    void dispatch(const ReplacePromptsAction &action);
    PromptListState publishCollapsedChange();
    template <class Row>
    void onRows(QList<Row> rows, QList<Row> previous, bool synced);
    void logBadRows(const QStringList &errors);
    // The origin id a save writes; a move into a copy of the prompt's own
    // sample category keeps it a sample.
    QString originIdFor(const model::PromptEntry &prompt, const model::PromptEntry *existing,
                        const QHash<QString, QString> &categoryOrigins) const;
    QCoro::Task<QHash<QString, QString>> categoryOriginsOfSampleMoves(bool local, QList<model::PromptEntry> prompts);
    // The writes of a category deletion, and the prompts it concerns.
    db::Batch categoryDeletion(const QStringList &categoryIds, const DateTime &deletedAt,
                               QStringList &affectedIds) const;
    db::PromptEntriesCompanion companionFor(const model::PromptEntry &prompt, const QString &originId,
                                            double sortOrder) const;

    PreferencesService &m_prefs;
    db::AppDatabase &m_db;
    PromptRepository m_prompts;
    CategoryRepository m_categories;
    PowerSyncService &m_sync;
    PromptListState m_state;
    std::optional<bool> m_useLocal;
    std::optional<QString> m_storeUserId;
    std::optional<QString> m_lastSyncedUserId;
    QList<db::PromptEntry> m_syncedRows;
    QList<db::PromptEntryLocal> m_localRows;
    QHash<QString, double> m_knownSortOrders;
    QHash<QString, double> m_pendingSortOrders;
    OrderedIdSet m_collapsed;
    QPointer<db::WatchQuery> m_rows;
    QSet<QString> m_loggedBadRows;
};
