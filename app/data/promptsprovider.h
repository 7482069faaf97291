#pragma once
// The prompt list: follows the prompt table in force like the category list
// does, keeps the set of collapsed prompt cards, cleans up the remembered
// inputs of deleted prompts, and runs the prompt store commands (upserts,
// trash, restore, purge, category deletion, ordering, collapse). A command
// writes and completes with the current state; the list changes when the
// watch delivers the written rows. Only the collapse commands publish a new
// state themselves. A data-source switch to another account first clears
// the previous account's per-user preferences; when that fails the switch
// throws, the provider stays as it was and the next event starts over.
//
// The list is read in pages (listprovider.h): until it is whole its state is
// not loaded and holds the first rows only. Every command that reads the
// list (which ids a test picks, what is known of a saved prompt, where a new
// one goes, the current order) first waits for the whole list.
//
// Logs to "PromptsProvider".

#include "data/categoryrepository.h"
#include "data/listprovider.h"
#include "data/listshapes.h"
#include "data/liststates.h"
#include "data/orderedidset.h"
#include "data/promptpreferences.h"
#include "data/promptrepository.h"

#include <QTimer>

#include <future>

class PromptsProvider : public ListProvider<PromptShape> {
    Q_OBJECT
public:
    // Starts at once: resolves the table and user, loads the collapsed ids,
    // subscribes, and listens to sign-in, sync and language changes.
    PromptsProvider(PreferencesService &preferences, db::AppDatabase &database, StoreScope &scope,
                    LanguageSource &language, QObject *parent = nullptr);
    // Stores what is pending of the collapsed cards.
    ~PromptsProvider() override;

    const OrderedIdSet &collapsedPromptIds() const { return collapsedSet(); }
    const PromptListState &state() const { return m_state; }
    PromptRepository &repository() { return m_prompts; }

    // Completes once the list is whole (at once when it is); throws when its
    // pages stopped on an error.
    QCoro::Task<void> wholeList();

    // Upserts. Callers pass the newOnTop setting as atTop and expandDef as
    // expandByDefault; single saves keep a known sort order, batches place
    // every item anew.
    QCoro::Task<PromptListState> upsertPrompt(model::PromptEntry prompt, bool atTop, bool expandByDefault);
    QCoro::Task<PromptListState> upsertPrompts(QList<model::PromptEntry> prompts, bool atTop, bool expandByDefault);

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
    // Waits for the list (at most kPurgeListWait) to know the trashed prompts.
    QCoro::Task<ExpiredTrashPurge> purgeExpiredTrash(DateTime cutoff);
    static constexpr std::chrono::milliseconds kPurgeListWait{60000};

    // Ordering and collapsed cards.
    QCoro::Task<PromptListState> reorderPrompts(QStringList ids);
    QCoro::Task<PromptListState> setPromptCollapsed(QString id, bool collapsed);
    QCoro::Task<PromptListState> setPromptsCollapsed(QStringList ids, bool collapsed);

    // Bookkeeping the commands read and write.
    // True when the in-memory set changed; the stored list follows.
    bool setCollapsedId(const QString &id, bool collapsed);
    bool updateCollapsedIds(const QStringList &ids, bool collapsed);
    // A card opened or closed is stored a moment later (kCollapsedSaveDelay, once its animation has run), so
    // that a tap does not wait for the preferences file to be written; taps in a row are stored at once. The
    // stored list is then read and changed as the taps say, and the file is written behind (at 100,000 ids
    // its write held the window for a frame or two). Another write of the list in the meantime (a reset, the
    // whole set written) makes the pending taps void: it holds them or wipes them.
    void storeCollapsedChange(const QString &id, bool collapsed);
    // Stores the pending taps (written through before a switch and at the end); a failure is logged.
    void storePendingCollapsedChanges(PreferencesService::Write write = PreferencesService::Write::Now);
    static constexpr std::chrono::milliseconds kCollapsedSaveDelay{400};

    bool applyPromptRowsUpdate(const QList<model::PromptEntry> &prompts);
    // Drops the collapsed state of prompts whose rows went away.
    void pruneCollapsedIds(const QStringList &goneIds);
    // Drops the remembered inputs of prompts trashed or gone.
    void pruneRememberedInputs(const QStringList &deletedIds);

    void onSyncedPromptRows(QList<db::PromptEntry> rows) { deliverSynced(std::move(rows)); }
    void onLocalPromptRows(QList<db::PromptEntryLocal> rows) { deliverLocal(std::move(rows)); }

signals:
    void stateChanged(const PromptListState &state);

private:
    friend class ListProvider<PromptShape>;
    // The steps of the shared list logic that are the prompt list's own.
    db::WatchQuery *watchRows(bool local, const QString &userId);
    void afterStoreUserResolved();
    void publishIdle();
    void pagesEnded();
    bool publishRecords(const QList<model::PromptEntry> &records) { return applyPromptRowsUpdate(records); }
    std::optional<bool> publishChangedRecord(qsizetype position, bool changed, const QList<model::PromptEntry> &held);
    QList<model::PromptEntry> *publishedInPlace() { return &m_state.prompts; }
    void afterDelivery(const Held &rows, const listdelivery::IdDiff &diff);
    void prepareSwitch(bool toLocal, const QString &newUserId);
    void resetForSwitch();
    QCoro::Task<void> writeSortOrders(bool local, QList<QPair<QString, double>> changes, QString deviceId)
    {
        return m_prompts.writePromptSortOrders(local, std::move(changes), std::move(deviceId));
    }

    void dispatch(const ReplacePromptsAction &action);
    // Publishes the list in an order (positions into it) at once: a reorder
    // of thousands of rows shows before its writes land (the delivery that
    // follows holds the same order).
    void showInOrder(const QList<qsizetype> &order);
    // The state with the collapsed ids now held; ids: those that may have changed.
    PromptListState publishCollapsedChange(const QStringList &ids);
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

    db::AppDatabase &m_db;
    PromptRepository m_prompts;
    CategoryRepository m_categories;
    PromptListState m_state;
    std::optional<QString> m_lastSyncedUserId;
    // The collapsed ids: read once their set is made (collapsedSet() waits for it).
    OrderedIdSet &collapsedSet() const;
    mutable std::future<CollapsedIdsLoad> m_collapsedLoad;
    mutable OrderedIdSet m_collapsed;
    // The collapsed ids share their texts with the whole list's ids (once per load of the ids).
    bool m_collapsedShared = false;
    // The collapsed ids the switch in progress takes over.
    OrderedIdSet m_switchCollapsed;
    // Cards opened (false) or closed (true) and not stored yet, in order.
    QList<QPair<QString, bool>> m_pendingCollapsed;
    QTimer m_collapsedSave;
    bool m_storingCollapsed = false;
};
