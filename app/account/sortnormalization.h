#pragma once
// Sort orders after a merge of staged rows. The merged rows and the
// account's rows may share sort orders or leave gaps, and right after
// sign-in most of the account's rows are not even downloaded. The merged
// rows of one user's table are renumbered to a run of whole numbers: right
// in front of the account's known rows, which keep theirs
// ("preserveRemoteContext"), or, when the backend knew of no other rows,
// from 0 with the remaining rows following ("compactLocalThenRemote"). It
// runs inside the merge's transaction and once more after the first
// download that follows the merge.

#include "data/mergecontexts.h"
#include "sync/sqlvalue.h"

#include <QSet>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <optional>

class PowerSyncService;
class SqliteConnection;
class SyncDatabase;

namespace staging {

// A sort order this close to its target counts as right.
inline constexpr double kSortOrderTolerance = 1e-7;
// The post-sync run waits for the first download at most this many times.
inline constexpr int kPostSyncWaitAttempts = 15;
inline constexpr std::chrono::milliseconds kPostSyncWaitStep{1000};
// With the user id, each counting statement stays within 900 parameters.
inline constexpr int kCountIdChunk = 899;

// table is "prompt_categories" or "prompt_entries". localIds are the ids the
// merge wrote; remoteFallback the account's live items from the backend the
// merge did not write.
void normalizeSortOrders(SqliteConnection &tx, const QString &deviceId, const QSet<QString> &localIds,
                         const QString &now, const QList<rowmaps::SortPlacementItem> &remoteFallback,
                         const QString &table, const QString &userId);
// Each update: sort order, updated_at, last_modified_by, id.
void writeSortOrders(SqliteConnection &tx, const QString &table, const QList<SqlParams> &updates);
void reportDuplicateSortOrders(SqliteConnection &tx, const QString &table, const QString &userId, const QString &stage);
QList<OrderedMap> selectDuplicateSortOrderGroups(SqliteConnection &tx, const QString &table, const QString &userId);
std::optional<double> selectMinSortOrder(SqliteConnection &tx, const QString &table, const QString &userId);

// The account's rows in table that the merge did not write.
qint64 countRemoteOnlyRows(SyncDatabase &db, const QString &table, const QString &userId,
                           const QSet<QString> &localIds);

// Connects, waits for the first download after an import (not after a
// same-user merge), then normalises again. Failures are logged, never
// thrown. Started without waiting.
QCoro::Task<void> runPostSyncNormalization(PowerSyncService &service, QString userId, rowmaps::MergeResult result);
// The same wait with its step shortened, for tests.
void setPostSyncWaitStep(std::chrono::milliseconds step);

} // namespace staging
