#pragma once
// The local staging store: rows that belong to no account live in the
// local-only tables under the device id. When an account leaves the device
// (sign-out, a switch, sync turned off) its synced library is copied there,
// so it stays on the device while the synced tables are cleared, and a
// snapshot of the copy (a digest, the updated_at and the origin id of every
// row) goes to the preferences. At the next sign-in the snapshot tells
// whether the copy changed meanwhile, and which rows changed or went away.
//
// Also here: the preference keys of local staging, the queries over the
// staged rows and the two routines for id lists in SQL.

#include "data/mergecontexts.h"
#include "data/sortplacement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <optional>

class PreferencesService;
class SqliteConnection;
class SyncDatabase;

namespace staging {

using rowmaps::StagingDelta;
using StringMap = QHash<QString, QString>;

inline constexpr QLatin1String kDeviceId("device_id");
inline constexpr QLatin1String kActiveUserId("active_user_id");
inline constexpr QLatin1String kLastSignedInUserId("last_signed_in_user_id");
inline constexpr QLatin1String kSnapshotUserId("local_staging_snapshot_user_id");
inline constexpr QLatin1String kSnapshotCategories("local_staging_snapshot_categories");
inline constexpr QLatin1String kSnapshotPrompts("local_staging_snapshot_prompts");
inline constexpr QLatin1String kSnapshotCategoryUpdatedAts("local_staging_snapshot_category_updated_ats");
inline constexpr QLatin1String kSnapshotPromptUpdatedAts("local_staging_snapshot_prompt_updated_ats");
inline constexpr QLatin1String kSnapshotCategoryOriginIds("local_staging_snapshot_category_origin_ids");
inline constexpr QLatin1String kSnapshotPromptOriginIds("local_staging_snapshot_prompt_origin_ids");

// At most this many ids per SQL statement.
inline constexpr int kSqlIdChunk = 900;

// Digests (64 lowercase hex digits), updated_ats (UTC ISO-8601) and origin
// ids of the staged rows, by id.
struct StagingSnapshot {
    StringMap categoryDigests;
    StringMap promptDigests;
    StringMap categoryUpdatedAts;
    StringMap promptUpdatedAts;
    StringMap categoryOriginIds;
    StringMap promptOriginIds;

    bool isEmpty() const { return categoryDigests.isEmpty() && promptDigests.isEmpty(); }
};

// The account whose copy the snapshot describes, and what changed since.
struct StagingSnapshotComparison {
    QString userId;
    StagingDelta delta;
};

// Preferences. Reads of absent keys give "".
QString lastSignedInUserId(const PreferencesService &prefs);
QString snapshotUserId(const PreferencesService &prefs);
void saveLastSignedInUserId(PreferencesService &prefs, const QString &userId);
void saveActiveUserId(PreferencesService &prefs, const QString &userId);
StringMap readSnapshotCategories(const PreferencesService &prefs);
StringMap readSnapshotPrompts(const PreferencesService &prefs);
StringMap readSnapshotCategoryUpdatedAts(const PreferencesService &prefs);
StringMap readSnapshotPromptUpdatedAts(const PreferencesService &prefs);
StringMap readSnapshotCategoryOriginIds(const PreferencesService &prefs);
StringMap readSnapshotPromptOriginIds(const PreferencesService &prefs);
StagingSnapshot readStoredSnapshot(const PreferencesService &prefs);
// The seven snapshot keys, written (or removed) in one preferences write.
void storeLocalStagingSnapshot(PreferencesService &prefs, const StagingSnapshot &snapshot, const QString &userId);
void clearLocalStagingSnapshot(PreferencesService &prefs);
// A JSON object of texts; anything else (missing, empty, broken, not an
// object) reads as an empty map. A JSON null becomes the text "null".
StringMap decodeStringMap(const std::optional<QString> &text);

// Staged rows, on a connection of the sync database (inside a write
// transaction where the caller needs one).
bool hasStagedRows(SqliteConnection &db, const QString &userId);
// {stagedUserId, stagedPrompts, stagedCategories}
OrderedMap countStagedLocalRows(SqliteConnection &db, const QString &userId);
void deleteLocalRowsOfUser(SqliteConnection &db, const QString &userId);
// The staged rows of userId with these ids, in one of the two local tables.
void deleteStagedRowsWithIds(SqliteConnection &db, const QString &userId, const QString &table, const QStringList &ids);
StagingSnapshot computeStagingSnapshot(SqliteConnection &db, const QString &userId);
// SHA-256 over the JSON array of a row's values, as lowercase hex.
QString rowDigest(const SqlRow &row);

// Ids of the synced rows that still have uploads queued, per table.
struct QueuedUploadIds {
    QSet<QString> categoryIds;
    QSet<QString> promptIds;
};
QueuedUploadIds queuedUploadIds(SqliteConnection &db);

// The async forms on the sync database. hasStagedRows and
// countStagedLocalRows read outside a transaction.
bool hasStagedRows(SyncDatabase &db, const QString &userId);
OrderedMap countStagedLocalRows(SyncDatabase &db, const QString &userId);
QCoro::Task<void> deleteLocalRowsOfUser(SyncDatabase &db, QString userId);

// Copies fromUserId's synced library into the device's staged rows
// (replacing what was staged) and stores its snapshot, or clears the
// snapshot keys when the copy is empty. Rows whose edits are still queued
// for upload get an empty digest in the snapshot, so that they count as
// changed at the next sign-in and are never discarded unasked.
QCoro::Task<void> snapshotLocalStaging(SyncDatabase &db, PreferencesService &prefs, QString fromUserId);

StagingDelta compareStagingSnapshot(const StagingSnapshot &stored, const StagingSnapshot &current);
// None when no snapshot is stored.
std::optional<StagingSnapshotComparison>
readStagingSnapshotComparison(SyncDatabase &db, const PreferencesService &prefs, const QString &deviceId);

using rowmaps::sortOrderOf;

// Consecutive slices of at most size items (size > 0).
template <class T>
QList<QList<T>> chunkList(const QList<T> &list, qsizetype size)
{
    QList<QList<T>> out;
    for (qsizetype i = 0; i < list.size(); i += size)
        out << list.mid(i, size);
    return out;
}

// The given ids that exist in table (one of the four library tables), asked
// kSqlIdChunk ids at a time.
QSet<QString> selectExistingIds(SqliteConnection &db, const QString &table, const QStringList &ids);

} // namespace staging
