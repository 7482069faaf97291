#pragma once
// The prompt data source: the watch queries and writes of `prompt_entries`
// and its local-only twin `prompt_entries_local`. Every write takes the table
// choice as `local`; companions are given in the synced form.

#include "data/appdatabase.h"
#include "data/watchquery.h"

#include <QCoro/QCoroTask>

#include <memory>

// What a purge of expired trash deleted.
struct ExpiredTrashPurge {
    QStringList promptIds;
    QStringList categoryIds;
};

class PromptRepository {
public:
    explicit PromptRepository(db::AppDatabase &database);

    db::AppDatabase &database() const { return m_db; }

    // The user's prompts in list order, the first screen's rows first and the rest in pages (listwatch.h).
    db::WatchQuery *watchSyncedPrompts(const QString &userId, QObject *parent) const;
    db::WatchQuery *watchLocalPrompts(const QString &userId, QObject *parent) const;

    QCoro::Task<void> upsertPromptRow(bool local, db::PromptEntriesCompanion companion);
    QCoro::Task<void> upsertPromptRows(bool local, QList<db::PromptEntriesCompanion> companions);
    QCoro::Task<int> deletePromptRows(bool local, QStringList ids);
    // No time: the current UTC time.
    QCoro::Task<void> trashPromptRows(bool local, QStringList ids, std::optional<DateTime> at, QString deviceId);
    QCoro::Task<void> restorePromptRows(bool local, QStringList ids, QString deviceId);
    QCoro::Task<void> writePromptSortOrders(bool local, QList<QPair<QString, double>> sortOrders, QString deviceId);

    // Deletes, in one transaction, the user's prompts trashed before the
    // cutoff (read from the table, compared as instants), then the user's
    // trashed categories that no prompt row refers to any more.
    // candidates, when given, are the only prompts looked at (each still
    // checked against the cutoff as stored): the caller knows the trashed ones.
    QCoro::Task<ExpiredTrashPurge> purgeExpiredTrash(bool local, QString userId, DateTime cutoff,
                                                     std::optional<QStringList> candidates = std::nullopt);

    // Pieces of transactions that also write categories.
    void addUpsertPromptRows(db::Batch &batch, bool local, const QList<db::PromptEntriesCompanion> &companions,
                             const DateTime &now) const;
    void addTrashPromptRows(db::Batch &batch, bool local, const QStringList &ids, const DateTime &at,
                            const QString &deviceId) const;
    void addRestorePromptRows(db::Batch &batch, bool local, const QStringList &ids, const QString &deviceId) const;
    void addDeletePromptRows(db::Batch &batch, bool local, const QStringList &ids,
                             std::shared_ptr<int> deleted = {}) const;

private:
    db::AppDatabase &m_db;
};
