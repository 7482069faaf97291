#pragma once
// The signed-in account's own rows, read straight from the backend before a
// merge of staged rows writes anything: right after sign-in the sync client
// has not downloaded them yet, so the synced tables cannot answer. Rows are
// looked up by origin id and by id, 100 ids per request, and the account's
// live rows are paged by 1000 (ordered by id, so that pages neither skip nor
// repeat a row) for their sort orders.

#include "data/mergecontexts.h"

#include <QSet>
#include <QString>
#include <QStringList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

class SyncDatabase;

namespace staging {

using CrossUserRemoteRows = rowmaps::CrossUserImportContext;
using SameUserRemoteRows = rowmaps::SameUserMergeContext;

inline constexpr int kRemoteIdChunk = 100;
inline constexpr int kRemotePageSize = 1000;

// What the import matches an account's item by, in either table; the
// same-user merge reads every column (db::columnList).
inline constexpr QLatin1String kImportMatchColumns("id, user_id, origin_id, created_at, updated_at, deleted_at, "
                                                   "sort_order");

// Origin id -> the preferred account row with it (deleted rows included).
QCoro::Task<rowmaps::RowIndex> fetchRemoteRowsByOriginId(QString columns, QSet<QString> originIds, QString table,
                                                         QString userId);
// Id -> account row.
QCoro::Task<rowmaps::RowIndex> fetchRemoteRowsById(QString columns, QSet<QString> ids, QString table, QString userId);
// The account's live rows as sort items.
QCoro::Task<QList<rowmaps::SortPlacementItem>> fetchRemoteActiveSortItems(QString table, QString userId);

// Both throw a state error when no session can be had (the refresh may sign
// the user out); REST and local read failures propagate unchanged.
QCoro::Task<CrossUserRemoteRows> fetchRemoteRowsForImport(SyncDatabase &db, QString deviceId, QString toUserId);
QCoro::Task<SameUserRemoteRows> fetchRemoteRowsForSameUserMerge(SyncDatabase &db,
                                                                std::optional<rowmaps::StagingDelta> delta,
                                                                QString deviceId, QString toUserId);

} // namespace staging
