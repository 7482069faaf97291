/*
 * Copies an account's synced rows into the `_local` tables under this device's id and remembers a
 * digest per row in the preferences. Later the local rows are digested again and compared with the
 * remembered ones, which tells what was added, edited or deleted since. snapshotLocalStaging does
 * the writing half and readStagingSnapshotComparison the reading half; both depend on rowDigest
 * giving equal text for equal rows. Overloads taking a SqliteConnection work inside the caller's
 * transaction, while those taking a SyncDatabase fetch a reader or open a write transaction
 * themselves.
 */
#include "account/localstaging.h"

#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "core/privacy.h"
#include "data/stagedrows.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace staging {

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }

// Only these tables are ever named in SQL text built here.
bool isLibraryTable(const QString &table)
{
    // A table name cannot be bound as a statement parameter, so it is checked against this fixed
    // set before it is joined into the SQL.
    static const QSet<QString> known{QStringLiteral("prompt_categories"), QStringLiteral("prompt_entries"),
                                     QStringLiteral("prompt_categories_local"), QStringLiteral("prompt_entries_local")};
    return known.contains(table);
}

// JSON numbers are exact up to 2^53; larger integers are written as text.
constexpr std::int64_t kMaxExactJsonInteger = std::int64_t(1) << 53;

// Gives each SQL value the JSON form that goes into a row's digest. Changing any of these forms
// changes the digests, and rows already recorded in the preferences would then all look edited.
QJsonValue jsonOf(const SqlValue &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    if (v.isInteger()) {
        const std::int64_t i = v.integer();
        // 9007199254740993 (2^53 + 1) would round to 9007199254740992 as a double, and two
        // different rows could share a digest; as text it stays exact.
        if (i > kMaxExactJsonInteger || i < -kMaxExactJsonInteger)
            return QString::number(i);
        return double(i);
    }
    // JSON has no infinity or NaN, so those are written as text instead of being lost as null.
    if (v.isReal())
        return std::isfinite(v.real()) ? QJsonValue(v.real()) : QJsonValue(QString::number(v.real()));
    if (v.isText())
        return v.text();
    return QString::fromLatin1(v.blob().toBase64());
}

// Null, numbers, blobs and the empty string all count as no value, which lets callers treat an id
// column with a single test.
std::optional<QString> nonEmptyText(const SqlValue &v)
{
    if (v.isText() && !v.text().isEmpty())
        return v.text();
    return std::nullopt;
}

// Fills three maps keyed by row id from one table's rows. `leaveOut` holds ids whose rows must
// later count as changed whatever they contain.
void addRows(const SqlRows &rows, StringMap &digests, StringMap &updatedAts, StringMap &originIds,
             const QSet<QString> &leaveOut)
{
    for (const SqlRow &row : rows) {
        // Without an id a row cannot be matched in a later comparison, so it is passed over.
        const auto id = nonEmptyText(row.value(u"id"));
        if (!id)
            continue;
        // An empty digest never matches a row's digest, and keeps the id
        // known as the copied account's.
        digests.insert(*id, leaveOut.contains(*id) ? QString() : rowDigest(row));
        const SqlValue updated = row.value(u"updated_at");
        if (updated.isText()) {
            // Times are brought to one UTC form; a text that does not parse is left out, and a
            // deletion of that row will then carry no time.
            if (const auto parsed = DateTime::parseIso(updated.text()))
                updatedAts.insert(*id, parsed->toUtc().toIsoUtc());
        }
        if (const auto origin = nonEmptyText(row.value(u"origin_id")))
            originIds.insert(*id, *origin);
    }
}

// Reads both tables through the same staged-row query for storing and for comparing, so that the
// two digests of an untouched row agree.
StagingSnapshot snapshotOf(SqliteConnection &db, const QString &userId, const QueuedUploadIds &leaveOut)
{
    StagingSnapshot s;
    addRows(db::readStagedRows(db, db::TableShape::Categories, userId), s.categoryDigests, s.categoryUpdatedAts,
            s.categoryOriginIds, leaveOut.categoryIds);
    addRows(db::readStagedRows(db, db::TableShape::Prompts, userId), s.promptDigests, s.promptUpdatedAts,
            s.promptOriginIds, leaveOut.promptIds);
    return s;
}

// An empty map becomes `{}`, which decodeStringMap reads back as an empty map.
QString jsonText(const StringMap &map)
{
    QJsonObject o;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        o.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A missing key and an empty text look the same to callers; both mean that no id is recorded.
QString readText(const PreferencesService &prefs, const QString &key)
{
    return prefs.getString(key).value_or(QString());
}

// Compares one table's digests by id. With stored {a: X, b: empty, c: Z} and current {a: X, b: Y,
// d: W}, b and d are changed and c is deleted. New rows are thus reported together with edited
// ones, and b is there because its upload was still queued when the copy was made.
void compareTable(const StringMap &stored, const StringMap &current, const StringMap &storedUpdatedAts,
                  const StringMap &storedOriginIds, QSet<QString> &changed, QSet<QString> &deleted,
                  rowmaps::OrderedHash<QString> &deletedUpdatedAts, rowmaps::OrderedHash<QString> &deletedOriginIds)
{
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const auto held = stored.constFind(it.key());
        if (held == stored.cend() || *held != it.value())
            changed.insert(it.key());
    }
    QStringList gone;
    // An id stored with an empty digest takes part here too, so deleting a row that had a queued
    // upload is still noticed.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!current.contains(it.key()))
            gone << it.key();
    }
    gone.sort(); // a stable order for the tombstones that follow
    for (const QString &id : gone) {
        deleted.insert(id);
        // Time and origin are passed on only when the snapshot had them; the id is in `deleted`
        // either way.
        if (const QString at = storedUpdatedAts.value(id); !at.isEmpty())
            deletedUpdatedAts.insert(id, at);
        if (const QString origin = storedOriginIds.value(id); !origin.isEmpty())
            deletedOriginIds.insert(id, origin);
    }
}

// The row ids of the queued operations on one table, read from the JSON
// text of each `ps_crud` entry.
void collectQueued(const SqlRows &rows, QueuedUploadIds &out)
{
    for (const SqlRow &row : rows) {
        const SqlValue data = row.value(u"data");
        if (!data.isText())
            continue;
        // Malformed JSON yields an empty object, hence an empty id, and the entry is skipped
        // below.
        const QJsonObject op = QJsonDocument::fromJson(data.text().toUtf8()).object();
        const QString type = op.value(QStringLiteral("type")).toString();
        const QString id = op.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            continue;
        // Queued operations name the synced tables, not the `_local` ones; operations on other
        // tables are of no interest here.
        if (type == QLatin1String("prompt_categories"))
            out.categoryIds.insert(id);
        else if (type == QLatin1String("prompt_entries"))
            out.promptIds.insert(id);
    }
}

} // namespace

QString lastSignedInUserId(const PreferencesService &prefs) { return readText(prefs, kLastSignedInUserId); }
QString snapshotUserId(const PreferencesService &prefs) { return readText(prefs, kSnapshotUserId); }
void saveLastSignedInUserId(PreferencesService &prefs, const QString &userId)
{
    prefs.setString(kLastSignedInUserId, userId);
}
void saveActiveUserId(PreferencesService &prefs, const QString &userId) { prefs.setString(kActiveUserId, userId); }

StringMap readSnapshotCategories(const PreferencesService &prefs)
{
    // This reader and the five after it give an empty map for a missing or unreadable value, so a
    // damaged digest map makes every current row count as changed.
    return decodeStringMap(prefs.getString(kSnapshotCategories));
}
StringMap readSnapshotPrompts(const PreferencesService &prefs)
{
    return decodeStringMap(prefs.getString(kSnapshotPrompts));
}
StringMap readSnapshotCategoryUpdatedAts(const PreferencesService &prefs)
{
    return decodeStringMap(prefs.getString(kSnapshotCategoryUpdatedAts));
}
StringMap readSnapshotPromptUpdatedAts(const PreferencesService &prefs)
{
    return decodeStringMap(prefs.getString(kSnapshotPromptUpdatedAts));
}
StringMap readSnapshotCategoryOriginIds(const PreferencesService &prefs)
{
    return decodeStringMap(prefs.getString(kSnapshotCategoryOriginIds));
}
StringMap readSnapshotPromptOriginIds(const PreferencesService &prefs)
{
    return decodeStringMap(prefs.getString(kSnapshotPromptOriginIds));
}

StagingSnapshot readStoredSnapshot(const PreferencesService &prefs)
{
    // The values are matched to the members by position and all have the same type, so swapping
    // two of them would compile and quietly mix up the maps.
    return {readSnapshotCategories(prefs),         readSnapshotPrompts(prefs),
            readSnapshotCategoryUpdatedAts(prefs), readSnapshotPromptUpdatedAts(prefs),
            readSnapshotCategoryOriginIds(prefs),  readSnapshotPromptOriginIds(prefs)};
}

// One file replace for all seven keys: a crash cannot leave a snapshot whose
// user id belongs to another copy.
void storeLocalStagingSnapshot(PreferencesService &prefs, const StagingSnapshot &snapshot, const QString &userId)
{
    prefs.update({{kSnapshotUserId, userId},
                  {kSnapshotCategories, jsonText(snapshot.categoryDigests)},
                  {kSnapshotPrompts, jsonText(snapshot.promptDigests)},
                  {kSnapshotCategoryUpdatedAts, jsonText(snapshot.categoryUpdatedAts)},
                  {kSnapshotPromptUpdatedAts, jsonText(snapshot.promptUpdatedAts)},
                  {kSnapshotCategoryOriginIds, jsonText(snapshot.categoryOriginIds)},
                  {kSnapshotPromptOriginIds, jsonText(snapshot.promptOriginIds)}});
}

// Covers the same seven keys that storeLocalStagingSnapshot writes. A key added there must be
// added here as well, or an old map would outlive its snapshot.
void clearLocalStagingSnapshot(PreferencesService &prefs)
{
    prefs.update({{kSnapshotUserId, QJsonValue()},
                  {kSnapshotCategories, QJsonValue()},
                  {kSnapshotPrompts, QJsonValue()},
                  {kSnapshotCategoryUpdatedAts, QJsonValue()},
                  {kSnapshotPromptUpdatedAts, QJsonValue()},
                  {kSnapshotCategoryOriginIds, QJsonValue()},
                  {kSnapshotPromptOriginIds, QJsonValue()}});
}

// Reads a JSON object as text-to-text and never fails: missing, empty or malformed input and
// anything but an object give an empty map. Values that are not strings are turned into text
// rather than dropped.
StringMap decodeStringMap(const std::optional<QString> &text)
{
    StringMap out;
    if (!text || text->isEmpty())
        return out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonValue v = it.value();
        QString s;
        switch (v.type()) {
        case QJsonValue::Null:
            s = QStringLiteral("null");
            break;
        case QJsonValue::String:
            s = v.toString();
            break;
        case QJsonValue::Bool:
            s = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            break;
        case QJsonValue::Double: {
            const double d = v.toDouble();
            // Whole numbers below 2^53 print without a fraction or exponent, so 5.0 becomes "5".
            // Others get 17 significant digits, enough to restore the same double. The size check
            // also keeps the cast to qint64 in range.
            s = d == std::floor(d) && std::abs(d) < double(kMaxExactJsonInteger) ? QString::number(qint64(d))
                                                                                 : QString::number(d, 'g', 17);
            break;
        }
        default:
            // Nested arrays and objects are kept as their compact JSON text.
            s = QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
        }
        out.insert(it.key(), s);
    }
    return out;
}

bool hasStagedRows(SqliteConnection &db, const QString &userId)
{
    // LIMIT 1 stops at the first match, and the category table is asked only when there are no
    // prompts.
    if (db.queryOne(QStringLiteral("SELECT 1 FROM prompt_entries_local WHERE user_id = ? LIMIT 1"), {userId}))
        return true;
    return db.queryOne(QStringLiteral("SELECT 1 FROM prompt_categories_local WHERE user_id = ? LIMIT 1"), {userId})
        .has_value();
}

OrderedMap countStagedLocalRows(SqliteConnection &db, const QString &userId)
{
    // Counts for one user; a missing row or a value that is not an integer counts as zero.
    const auto count = [&](const QString &sql) -> qint64 {
        const auto row = db.queryOne(sql, {userId});
        return row ? row->value(u"c").toInteger().value_or(0) : 0;
    };
    const qint64 prompts = count(QStringLiteral("SELECT COUNT(*) AS c FROM prompt_entries_local WHERE user_id = ?"));
    const qint64 categories =
        count(QStringLiteral("SELECT COUNT(*) AS c FROM prompt_categories_local WHERE user_id = ?"));
    // The result is meant for log lines, so the user id goes in masked.
    return {{QStringLiteral("stagedUserId"), maskId(userId)},
            {QStringLiteral("stagedPrompts"), prompts},
            {QStringLiteral("stagedCategories"), categories}};
}

// Two separate statements: call it inside a transaction when the tables must be emptied together.
void deleteLocalRowsOfUser(SqliteConnection &db, const QString &userId)
{
    db.execute(QStringLiteral("DELETE FROM prompt_entries_local WHERE user_id = ?"), {userId});
    db.execute(QStringLiteral("DELETE FROM prompt_categories_local WHERE user_id = ?"), {userId});
}

void deleteStagedRowsWithIds(SqliteConnection &db, const QString &userId, const QString &table, const QStringList &ids)
{
    // Stricter than isLibraryTable: the synced tables are refused as well, so this function can
    // only ever delete local copies.
    if (table != QLatin1String("prompt_entries_local") && table != QLatin1String("prompt_categories_local"))
        throw std::invalid_argument("deleteStagedRowsWithIds: not a local table");
    // The user id takes one parameter of the statement's limit.
    for (const QStringList &chunk : chunkList(ids, kSqlIdChunk - 1)) {
        // The user id is bound first because its placeholder stands first in the statement; the
        // ids follow in order.
        SqlParams params{userId};
        for (const QString &id : chunk)
            params << id;
        // Three ids give `id IN (?,?,?)`. Only the checked table name and the question marks are
        // joined in; the values themselves are bound.
        db.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE user_id = ? AND id IN (")
                       + QStringList(chunk.size(), QStringLiteral("?")).join(u',') + u')',
                   params);
    }
}

// Nothing is left out here, since this describes the rows as they are now; queued uploads matter
// only when the copy is made.
StagingSnapshot computeStagingSnapshot(SqliteConnection &db, const QString &userId)
{
    return snapshotOf(db, userId, {});
}

// Hashes the row's values as a compact JSON array, without column names, into 64 hex digits. The
// array keeps neighbouring values apart: "ab", "c" and "a", "bc" give different digests. Column
// order and number count, so a query that returns them differently makes every remembered digest
// mismatch.
QString rowDigest(const SqlRow &row)
{
    QJsonArray values;
    for (const SqlValue &v : row.values())
        values.append(jsonOf(v));
    const QByteArray json = QJsonDocument(values).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
}

// Reads the whole upload queue without regard to the user. Several operations on one row collapse
// into a single id.
QueuedUploadIds queuedUploadIds(SqliteConnection &db)
{
    QueuedUploadIds out;
    collectQueued(db.query(QStringLiteral("SELECT data FROM ps_crud")), out);
    return out;
}

bool hasStagedRows(SyncDatabase &db, const QString &userId) { return hasStagedRows(db.pool().reader(), userId); }

OrderedMap countStagedLocalRows(SyncDatabase &db, const QString &userId)
{
    return countStagedLocalRows(db.pool().reader(), userId);
}

QCoro::Task<void> deleteLocalRowsOfUser(SyncDatabase &db, QString userId)
{
    // One transaction, so prompts and categories of the user disappear together or not at all.
    auto write = db.pool().writeTransaction([userId](SqliteConnection &tx) { deleteLocalRowsOfUser(tx, userId); });
    co_await std::move(write);
}

// Replaces the device's local rows with a copy of the account's synced rows, then records the
// matching digests and the account's id. The transaction fills `snapshot` by reference; it lives
// in the coroutine frame and stays valid until the awaited write is done.
QCoro::Task<void> snapshotLocalStaging(SyncDatabase &db, PreferencesService &prefs, QString fromUserId)
{
    // Without an account there is nothing to copy, and the earlier copy and its snapshot must stay
    // as they are.
    if (fromUserId.isEmpty())
        co_return;
    const QString deviceId = getOrCreateDeviceId(prefs);
    StagingSnapshot snapshot;
    auto write = db.pool().writeTransaction([&](SqliteConnection &tx) {
        // The earlier copy is removed first; otherwise rows of a previous account would mix with
        // the new ones under the same device id.
        deleteLocalRowsOfUser(tx, deviceId);
        db::copySyncedRowsToLocal(tx, db::TableShape::Categories, fromUserId, deviceId);
        db::copySyncedRowsToLocal(tx, db::TableShape::Prompts, fromUserId, deviceId);
        OrderedMap details{{QStringLiteral("fromUserId"), maskId(fromUserId)}};
        for (auto &&[key, value] : countStagedLocalRows(tx, deviceId).entries())
            details.insert(key, value);
        // Edits not yet uploaded are the copy's only record of them: without
        // a digest they count as changed, so the next
        // sign-in merges them back (same account) or asks (another one)
        // instead of discarding the copy as untouched.
        const QueuedUploadIds queued = queuedUploadIds(tx);
        // Taken from the copied local rows, not from the synced source, because a later comparison
        // reads the local rows too. It runs in the same transaction, so no other write can slip in
        // between the copy and its digests.
        snapshot = snapshotOf(tx, deviceId, queued);
        log().info(QStringLiteral("Snapshot local staging complete: ") + formatLogDetails(details));
        if (!queued.categoryIds.isEmpty() || !queued.promptIds.isEmpty()) {
            log().warning(QStringLiteral("Snapshot local staging keeps rows with queued uploads as changed: ")
                          + formatLogDetails({{QStringLiteral("fromUserId"), maskId(fromUserId)},
                                              {QStringLiteral("queuedCategories"), qint64(queued.categoryIds.size())},
                                              {QStringLiteral("queuedPrompts"), qint64(queued.promptIds.size())}}));
        }
    });
    co_await std::move(write);
    // The preferences are touched only after the write has finished, so they do not describe a
    // copy that was never made. An empty copy clears the keys, and with them the user id that
    // would announce a snapshot.
    if (snapshot.isEmpty())
        clearLocalStagingSnapshot(prefs);
    else
        storeLocalStagingSnapshot(prefs, snapshot, fromUserId);
}

// Categories and prompts are compared independently; an id in one table has no bearing on the
// other.
StagingDelta compareStagingSnapshot(const StagingSnapshot &stored, const StagingSnapshot &current)
{
    StagingDelta d;
    compareTable(stored.categoryDigests, current.categoryDigests, stored.categoryUpdatedAts, stored.categoryOriginIds,
                 d.changedCategories, d.deletedCategories, d.deletedCategoryUpdatedAts, d.deletedCategoryOriginIds);
    compareTable(stored.promptDigests, current.promptDigests, stored.promptUpdatedAts, stored.promptOriginIds,
                 d.changedPrompts, d.deletedPrompts, d.deletedPromptUpdatedAts, d.deletedPromptOriginIds);
    return d;
}

// No value means that no snapshot is recorded; a value with an empty delta means there is one and
// nothing has changed since.
std::optional<StagingSnapshotComparison>
readStagingSnapshotComparison(SyncDatabase &db, const PreferencesService &prefs, const QString &deviceId)
{
    const QString userId = snapshotUserId(prefs);
    if (userId.isEmpty())
        return std::nullopt;
    const StagingSnapshot stored = readStoredSnapshot(prefs);
    // The digests are read under the device id, as the copied rows belong to it; the account's id
    // comes only from the preferences.
    const StagingSnapshot current = computeStagingSnapshot(db.pool().reader(), deviceId);
    return StagingSnapshotComparison{userId, compareStagingSnapshot(stored, current)};
}

// Answers which of the given ids have a row in the table. Duplicates collapse in the set, and the
// rows are matched by id alone, whichever user they belong to.
QSet<QString> selectExistingIds(SqliteConnection &db, const QString &table, const QStringList &ids)
{
    QSet<QString> out;
    // An empty list returns before the table name is checked, so an unknown table raises the error
    // only when there are ids to look up.
    if (ids.isEmpty())
        return out;
    if (!isLibraryTable(table))
        throw std::invalid_argument("selectExistingIds: unknown table");
    // Split so that no statement binds more than kSqlIdChunk parameters; the results of all chunks
    // gather in one set.
    for (const QStringList &chunk : chunkList(ids, kSqlIdChunk)) {
        QStringList marks(chunk.size(), QStringLiteral("?"));
        SqlParams params;
        for (const QString &id : chunk)
            params << id;
        const QString sql =
            QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE id IN (") + marks.join(u',') + u')';
        for (const SqlRow &row : db.query(sql, params)) {
            if (const auto id = nonEmptyText(row.value(u"id")))
                out.insert(*id);
        }
    }
    return out;
}

} // namespace staging
