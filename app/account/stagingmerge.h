#pragma once
// Writing the device's staged rows into the signed-in account's synced
// tables, where they join the upload queue. Two modes:
// - import across users (first sign-in on the device, or the user chose to
//   import another account's data): items are matched by origin id; a match
//   takes the account's id, the rest get fresh ids (a staged id may be
//   another account's on the server); an item the account holds in a newer
//   version is left alone, rows in the trash go into the account's trash
//   unless the account holds the item, and prompts whose category is not
//   staged go into the default category;
// - merge into the same account: rows keep their ids where the account
//   holds them (on the backend or on this device), others get fresh ids, an
//   item the account holds under another id is written under it; only rows
//   changed since the snapshot are written when a delta is given, and rows
//   deleted locally since then become soft deletes in the account.
// The account's rows are read from the backend first; every write, the
// deletion of the staged rows the merge dealt with included, happens in one
// transaction, so a merge that fails leaves the staged rows and the snapshot
// as they were.

#include "data/mergecontexts.h"
#include "data/stagedrows.h"
#include "sync/sqlvalue.h"

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

class PreferencesService;
class SqliteConnection;
class SyncDatabase;

namespace staging {

using StagingMergeResult = rowmaps::MergeResult;
using rowmaps::CrossUserImportContext;
using rowmaps::SameUserMergeContext;

// None when toUserId is empty or nothing is staged. delta is used only with
// preserveIds. Errors propagate (nothing is caught here).
QCoro::Task<std::optional<StagingMergeResult>> mergeLocalStaging(SyncDatabase &db, PreferencesService &prefs,
                                                                 bool preserveIds, QString toUserId,
                                                                 std::optional<rowmaps::StagingDelta> delta);

// The two modes, inside the merge's write transaction. now is the merge's
// UTC ISO-8601 time.
StagingMergeResult importLocalStagingAcrossUsers(SqliteConnection &tx, const QString &deviceId, const QString &toUserId,
                                                 const QString &now, const CrossUserImportContext &remote);
StagingMergeResult mergeLocalStagingSameUser(SqliteConnection &tx, const QString &deviceId, const QString &toUserId,
                                             const QString &now, const std::optional<rowmaps::StagingDelta> &delta,
                                             const std::optional<SameUserMergeContext> &remote);

// Rows of values in the synced table's column order; ids that exist are
// updated, the others inserted. Of rows with the same id, the one with the
// later updated_at is written.
void upsertSyncedRows(SqliteConnection &tx, db::TableShape shape, const QList<SqlParams> &rows);

} // namespace staging
