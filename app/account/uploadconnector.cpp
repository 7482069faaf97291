/*
 * Sends the device's queued changes to the backend, one transaction per call, and gives the sync
 * client its credentials. Each entry becomes a row, and neighbouring rows of one kind and table
 * gather in the run's single pending batch until another kind or table, or the end, sends it.
 * Guarded batches go through RPCs that may refuse rows; a short count leads to a read-back that
 * finds ids to re-key. The transaction completes after the sends and the re-keying, so an
 * exception before that leaves it queued, except for fatal codes, which drop it. A credentials
 * fetch first waits for a forced refresh under way.
 */
#include "uploadconnector.h"

#include "account/backend.h"
#include "account/rowrekey.h"
#include "account/sessionservice.h"
#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "data/promptpreferences.h"
#include "sync/crudtransaction.h"
#include "sync/crudtransactioncursor.h"
#include "sync/sqliteconnection.h"
#include "sync/syncdatabase.h"
#include "sync/syncerrors.h"

#include <QCoro/QCoroTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncSupabase")); }

// The keys must match those of guardedPatchRpcs(): isGuardedTable() asks for both, and
// checkGuardedRpcConfig() stops an upload when they differ.
const QHash<QString, QString> &guardedUpsertRpcs()
{
    static const QHash<QString, QString> m{{QStringLiteral("prompt_categories"), QStringLiteral("upsert_prompt_categories_guarded")},
                                           {QStringLiteral("prompt_entries"), QStringLiteral("upsert_prompt_entries_guarded")}};
    return m;
}

const QHash<QString, QString> &guardedPatchRpcs()
{
    static const QHash<QString, QString> m{{QStringLiteral("prompt_categories"), QStringLiteral("patch_prompt_categories_guarded")},
                                           {QStringLiteral("prompt_entries"), QStringLiteral("patch_prompt_entries_guarded")}};
    return m;
}

// Codes on which uploadTransaction() gives a transaction up instead of leaving it queued. The
// pattern takes five characters starting with 22, PostgreSQL's class for bad data, which would
// fail again if resent: 22001 matches, 23505 does not.
const QList<QRegularExpression> &fatalUploadCodes()
{
    static const QList<QRegularExpression> codes{QRegularExpression(QStringLiteral("^22...$"))};
    return codes;
}

// Sorted because a QHash returns its keys in no fixed order, and the error text should read the
// same each time.
QString printSet(QStringList names)
{
    names.sort();
    return QLatin1Char('{') + names.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Decides between the guarded and the direct route. It expects a row that went through
// normalizeUploadTimestamps(), since an updated_at still held as a number would fail the string
// test.
bool hasParsableUpdatedAt(const QJsonObject &row)
{
    const QJsonValue v = row.value(QLatin1String("updated_at"));
    return v.isString() && DateTime::parseIso(v.toString()).has_value();
}

QString isoFromSeconds(qint64 seconds) { return DateTime::fromMillis(seconds * 1000, true).toIsoUtc(); }

// How the rows of a pending batch are sent.
enum class BatchKind { plainPut, guardedPut, guardedPatch, remove };

// Consecutive entries of one kind on one table, sent together. Every entry
// of another kind or table sends what is pending first, so requests leave in
// the order of the entries and at most one batch waits at a time. A delete
// batch holds rows with the id only.
struct PendingBatch {
    // Empty when nothing waits. batchFor() sets kind and table, and its caller then appends the
    // row.
    std::optional<BatchKind> kind;
    QString table;
    QList<QJsonObject> rows;
};

// Mutable state of one upload call.
struct UploadRun {
    PendingBatch pending;

    int crudOps = 0;
    // Keyed by table and operation, for example prompt_entries.put.
    OrderedMap opCounts;
    QStringList touchedTables;
    std::optional<CrudEntry> lastOp;

    // Entries by the route chosen for them. Apart from directPatchCount these go up when a row
    // joins a batch, so after a failure they can include rows that were not sent.
    qint64 guardedPutCount = 0, batchedPutCount = 0, guardedPatchCount = 0, directPatchCount = 0, batchedDeleteCount = 0;
    // The deduped figures count the rows left after dedupeRowsById(), not those dropped: a batch
    // of 5 rows of which 2 are older duplicates adds 5 to flushed and 3 to deduped.
    qint64 putFlushCount = 0, putRowsFlushed = 0, putRowsDeduped = 0;
    qint64 guardedPutFlushCount = 0, guardedPutRowsFlushed = 0, guardedPutRowsDeduped = 0;
    qint64 guardedPatchFlushCount = 0, guardedPatchRowsFlushed = 0, guardedPatchRowsDeduped = 0;
    qint64 deleteFlushCount = 0, deleteRowsFlushed = 0;
    qint64 skippedEmptyPatches = 0;

    // Rows a guarded call did not apply and the account cannot see: another
    // account holds their ids. They are re-keyed before the transaction
    // completes, so that their copies are queued before it leaves the queue.
    QStringList heldCategoryIds;
    QStringList heldPromptIds;
    // Table and id joined by a slash, so that the same id may be held once in each table.
    QSet<QString> held;

    // One id can be refused twice in a transaction, say by a put and a later patch, yet must be
    // listed for re-keying once. Whatever is not prompt_categories is taken for a prompt, so a new
    // guarded table would need its own list here.
    void hold(const QString &table, const QString &id)
    {
        if (held.contains(table + QLatin1Char('/') + id))
            return;
        held.insert(table + QLatin1Char('/') + id);
        (table == QLatin1String("prompt_categories") ? heldCategoryIds : heldPromptIds) << id;
    }

    void count(const QString &table, const QString &op)
    {
        if (!touchedTables.contains(table))
            touchedTables << table;
        const QString key = table + QLatin1Char('.') + op;
        opCounts.insert(key, opCounts.value(key).toLongLong() + 1);
    }

    // As a single batch waits at a time, at most one of the four figures in pendingPairs() is
    // above zero.
    qsizetype pendingOf(BatchKind kind) const { return pending.kind == kind ? pending.rows.size() : 0; }

    QString pendingPairs() const
    {
        return QStringLiteral(
                   "pendingPutRows: %1, pendingGuardedPutRows: %2, pendingGuardedPatchRows: %3, pendingDeleteIds: %4")
            .arg(pendingOf(BatchKind::plainPut))
            .arg(pendingOf(BatchKind::guardedPut))
            .arg(pendingOf(BatchKind::guardedPatch))
            .arg(pendingOf(BatchKind::remove));
    }

    OrderedMap summary() const
    {
        return {{QStringLiteral("crudOps"), crudOps},
                {QStringLiteral("touchedTables"), QVariant(touchedTables)},
                {QStringLiteral("opCounts"), QVariant::fromValue(opCounts)},
                {QStringLiteral("guardedPutCount"), guardedPutCount},
                {QStringLiteral("batchedPutCount"), batchedPutCount},
                {QStringLiteral("guardedPatchCount"), guardedPatchCount},
                {QStringLiteral("directPatchCount"), directPatchCount},
                {QStringLiteral("batchedDeleteCount"), batchedDeleteCount},
                {QStringLiteral("putFlushCount"), putFlushCount},
                {QStringLiteral("putRowsFlushed"), putRowsFlushed},
                {QStringLiteral("putRowsDeduped"), putRowsDeduped},
                {QStringLiteral("guardedPutFlushCount"), guardedPutFlushCount},
                {QStringLiteral("guardedPutRowsFlushed"), guardedPutRowsFlushed},
                {QStringLiteral("guardedPutRowsDeduped"), guardedPutRowsDeduped},
                {QStringLiteral("guardedPatchFlushCount"), guardedPatchFlushCount},
                {QStringLiteral("guardedPatchRowsFlushed"), guardedPatchRowsFlushed},
                {QStringLiteral("guardedPatchRowsDeduped"), guardedPatchRowsDeduped},
                {QStringLiteral("deleteFlushCount"), deleteFlushCount},
                {QStringLiteral("deleteRowsFlushed"), deleteRowsFlushed},
                {QStringLiteral("skippedEmptyPatches"), skippedEmptyPatches}};
    }
};

// Tests the setup on each call, so that an unconfigured backend ends in an exception before
// backendRest() is dereferenced.
RestClient &rest()
{
    if (!isBackendInitialized())
        throw AuthException(QStringLiteral("Supabase is not configured."));
    return *backendRest();
}

QCoro::Task<void> sendPuts(UploadRun &run)
{
    const qint64 pending = run.pending.rows.size();
    // PostgreSQL rejects an upsert that touches the same row twice in one statement, so repeated
    // ids must go before the rows are cut into chunks.
    const QList<QJsonObject> rows = dedupeRowsById(run.pending.rows);
    for (const QList<QJsonObject> &chunk : chunksOf200(rows)) {
        QJsonArray body;
        QStringList columns;
        for (const QJsonObject &r : chunk) {
            body.append(r);
            // Rows of a chunk may carry different columns, so the request names the union of their
            // keys: a row with id and title followed by one with id and text gives id, title,
            // text.
            for (auto it = r.begin(); it != r.end(); ++it)
                if (!columns.contains(it.key()))
                    columns << it.key();
        }
        auto call = rest().upsert(run.pending.table, body, QStringLiteral("id"), columns);
        co_await std::move(call);
    }
    // Counted after the last chunk, so a batch that fails midway adds nothing here although its
    // earlier chunks were sent.
    ++run.putFlushCount;
    run.putRowsFlushed += pending;
    run.putRowsDeduped += rows.size();
}

// Ids a read asks for at once, as the other reads by id do.
constexpr int kReadBackChunk = 100;

std::optional<DateTime> updatedAtOf(const QJsonObject &row)
{
    return DateTime::parseIso(row.value(QLatin1String("updated_at")).toString());
}

// A guarded call changed fewer rows than it was sent. Row-level security
// shows the account its own rows only, so reading the sent ids back tells
// the rows apart: one the account holds at least as new as sent was refused
// by the guard (the server's version wins and comes down with the next
// download); one the account cannot see at all lives under another
// account's id and is re-keyed. A row the account holds in an older version
// was not applied for no reason the answer gives: the transaction stays
// queued and is sent again.
QCoro::Task<void> sortOutUnappliedRows(UploadRun &run, const QString &table, const QList<QJsonObject> &chunk,
                                       bool patches)
{
    // The RPC's answer is a number and does not say which rows were left out, so the whole chunk
    // is read back, including rows that were applied.
    QStringList ids;
    for (const QJsonObject &row : chunk)
        ids << row.value(QLatin1String("id")).toString();
    // An id missing from the map is one the account cannot see. An id with an empty time is
    // visible but has no readable updated_at; the two cases part ways below.
    QHash<QString, std::optional<DateTime>> seen;
    // A full chunk of 200 ids takes two reads of 100.
    for (qsizetype i = 0; i < ids.size(); i += kReadBackChunk) {
        auto select = rest().select(table, QStringLiteral("id,updated_at"),
                                    {RestFilter::in(QStringLiteral("id"), ids.mid(i, kReadBackChunk))});
        const QJsonArray found = co_await std::move(select);
        for (const QJsonValue &v : found)
            seen.insert(v.toObject().value(QLatin1String("id")).toString(), updatedAtOf(v.toObject()));
    }
    qint64 held = 0;
    qint64 serverNewerOrSame = 0;
    QStringList unapplied;
    for (const QJsonObject &row : chunk) {
        const QString id = row.value(QLatin1String("id")).toString();
        const auto stored = seen.constFind(id);
        if (stored == seen.cend()) {
            run.hold(table, id);
            ++held;
            continue;
        }
        const std::optional<DateTime> sent = updatedAtOf(row);
        // An equal time passes as well, so a row that was just applied with its sent time is
        // counted here rather than as unapplied. If either time is unreadable the row can't be
        // shown to be current and counts as unapplied.
        if (stored->has_value() && sent && !(*stored)->isBefore(*sent))
            ++serverNewerOrSame;
        else
            unapplied << id;
    }
    const OrderedMap details{
        {QStringLiteral("table"), table},
        {QStringLiteral("operation"), patches ? QStringLiteral("patch") : QStringLiteral("upsert")},
        {QStringLiteral("heldByAnotherAccount"), held},
        {QStringLiteral("serverNewerOrSame"), serverNewerOrSame},
        {QStringLiteral("notApplied"), qint64(unapplied.size())}};
    log().info(QStringLiteral("Guarded write rows read back: ") + formatLogDetails(details));
    // Thrown after the log line, so the counts are on record. It ends the run before rekeyHeld();
    // the ids held so far go with the run, and the next attempt has to find them again.
    if (!unapplied.isEmpty())
        throw StateError(QStringLiteral("The backend did not apply %1 rows of %2 that it holds in an older version")
                             .arg(unapplied.size())
                             .arg(table));
}

// Sends the batch chunk by chunk and compares each answer with the chunk's size. A short chunk is
// sorted out before the next one leaves, so an exception there keeps the later chunks from being
// sent.
QCoro::Task<void> sendGuarded(UploadRun &run, bool patches)
{
    const PendingBatch &batch = run.pending;
    const QHash<QString, QString> &rpcs = patches ? guardedPatchRpcs() : guardedUpsertRpcs();
    const QString table = batch.table;
    if (!rpcs.contains(table))
        throw AppException((patches ? QStringLiteral("No guarded patch RPC configured for ")
                                    : QStringLiteral("No guarded upsert RPC configured for "))
                               + table,
                           QStringLiteral("UnsupportedError"));
    const qint64 pending = batch.rows.size();
    const QList<QJsonObject> rows = dedupeRowsById(batch.rows);
    // Becomes empty at the first answer without a readable count and stays so, because a partial
    // sum would look like refused rows. With 450 rows and answers of 200, 198 and 50 it ends at
    // 448: the second chunk is read back and the warning below is logged.
    std::optional<qint64> affected = 0;
    for (const QList<QJsonObject> &chunk : chunksOf200(rows)) {
        QJsonArray body;
        for (const QJsonObject &r : chunk)
            body.append(r);
        auto call = rest().rpc(rpcs.value(table), QJsonObject{{QStringLiteral("rows"), body}});
        const QJsonValue result = co_await std::move(call);
        const auto n = affectedRowCount(result);
        if (affected && n)
            *affected += *n;
        else
            affected.reset();
        if (n && *n < chunk.size()) {
            auto sortOut = sortOutUnappliedRows(run, table, chunk, patches);
            co_await std::move(sortOut);
        }
    }
    // Reached when the read-back explained the missing rows, since otherwise it would have thrown.
    // The warning therefore records refused or held rows, not a failed batch.
    if (affected && *affected < rows.size()) {
        log().warning((patches ? QStringLiteral("Guarded patch affected fewer rows than expected: ")
                               : QStringLiteral("Guarded upsert affected fewer rows than expected: "))
                      + formatLogDetails({{QStringLiteral("table"), table},
                                          {QStringLiteral("expected"), qint64(rows.size())},
                                          {QStringLiteral("affected"), *affected}}));
    }
    if (patches) {
        ++run.guardedPatchFlushCount;
        run.guardedPatchRowsFlushed += pending;
        run.guardedPatchRowsDeduped += rows.size();
    } else {
        ++run.guardedPutFlushCount;
        run.guardedPutRowsFlushed += pending;
        run.guardedPutRowsDeduped += rows.size();
    }
}

// Ids are not deduplicated: naming one twice in the filter deletes the same row, and an id already
// gone matches nothing, so sending the batch again does no harm.
QCoro::Task<void> sendDeletes(UploadRun &run)
{
    QStringList ids;
    for (const QJsonObject &row : run.pending.rows)
        ids << row.value(QLatin1String("id")).toString();
    for (const QStringList &chunk : chunksOf200(ids)) {
        auto call = rest().remove(run.pending.table, {RestFilter::in(QStringLiteral("id"), chunk)});
        co_await std::move(call);
    }
    ++run.deleteFlushCount;
    run.deleteRowsFlushed += ids.size();
}

// Sends the pending batch, if any, and clears it. A batch that fails stays
// pending, so that the failure's log line counts its rows.
QCoro::Task<void> flush(UploadRun &run)
{
    // Lets callers flush without first asking whether anything waits; the reset also clears a kind
    // or table set without rows.
    if (!run.pending.kind || run.pending.table.isEmpty() || run.pending.rows.isEmpty()) {
        run.pending = {};
        co_return;
    }
    switch (*run.pending.kind) {
    case BatchKind::plainPut: {
        auto send = sendPuts(run);
        co_await std::move(send);
        break;
    }
    case BatchKind::guardedPut:
    case BatchKind::guardedPatch: {
        auto send = sendGuarded(run, *run.pending.kind == BatchKind::guardedPatch);
        co_await std::move(send);
        break;
    }
    case BatchKind::remove: {
        auto send = sendDeletes(run);
        co_await std::move(send);
        break;
    }
    }
    run.pending = {};
}

// The pending batch the next row of this kind on this table joins: the one
// pending when it is of the same kind and table, otherwise a fresh one after
// the pending one is sent.
QCoro::Task<void> batchFor(UploadRun &run, BatchKind kind, const QString &table)
{
    // An empty kind equals none of the values, so the first row of a run passes on to flush(),
    // which then has nothing to send.
    if (run.pending.kind == kind && run.pending.table == table)
        co_return;
    // The new kind and table must be set after this, because flush() clears the pending batch.
    // Put, put, delete, put on one table thus leaves as three requests in that order, and a later
    // put can't overtake the delete.
    auto f = flush(run);
    co_await std::move(f);
    run.pending.kind = kind;
    run.pending.table = table;
}

QCoro::Task<void> processEntry(UploadRun &run, const CrudEntry &entry)
{
    // Kept for the failure log. The row that failed may belong to an earlier entry, because
    // handling this one can first send the batch gathered before it.
    run.lastOp = entry;
    const QString &table = entry.table();
    switch (entry.op()) {
    case UpdateType::put: {
        run.count(table, QStringLiteral("put"));
        // Normalizing comes before the guard test: a numeric updated_at would otherwise count as
        // unreadable and send the row by the plain route.
        QJsonObject row = normalizeUploadTimestamps(entry.opData().value_or(QJsonObject()));
        // The id comes from the entry itself; the upsert resolves conflicts on it, and
        // dedupeRowsById() drops rows without one.
        row.insert(QStringLiteral("id"), entry.id());
        const bool guarded = isGuardedTable(table) && hasParsableUpdatedAt(row);
        auto b = batchFor(run, guarded ? BatchKind::guardedPut : BatchKind::plainPut, table);
        co_await std::move(b);
        run.pending.rows.append(row);
        ++(guarded ? run.guardedPutCount : run.batchedPutCount);
        break;
    }
    case UpdateType::patch: {
        run.count(table, QStringLiteral("patch"));
        // Pending guarded patches wait: an empty patch sends nothing, and a
        // guarded one on their table joins them.
        if (run.pending.kind != BatchKind::guardedPatch) {
            auto f = flush(run);
            co_await std::move(f);
        }
        QJsonObject data = normalizeUploadTimestamps(entry.opData().value_or(QJsonObject()));
        // Tested before the id is added, since the id alone would make an empty patch look like a
        // change.
        if (data.isEmpty()) {
            ++run.skippedEmptyPatches;
            break;
        }
        if (isGuardedTable(table) && hasParsableUpdatedAt(data)) {
            // A guarded patch names its row inside the body, whereas the direct patch below names
            // it in the filter and so leaves the id out.
            data.insert(QStringLiteral("id"), entry.id());
            auto b = batchFor(run, BatchKind::guardedPatch, table);
            co_await std::move(b);
            run.pending.rows.append(data);
            ++run.guardedPatchCount;
        } else {
            // Other kinds were sent above, so what can still wait here is guarded patches. They go
            // first, so that this patch does not reach the server ahead of earlier changes.
            auto f = flush(run);
            co_await std::move(f);
            auto call = rest().patch(table, data, {RestFilter::eq(QStringLiteral("id"), entry.id())});
            co_await std::move(call);
            ++run.directPatchCount;
        }
        break;
    }
    case UpdateType::remove: {
        run.count(table, QStringLiteral("delete"));
        auto b = batchFor(run, BatchKind::remove, table);
        co_await std::move(b);
        run.pending.rows.append(QJsonObject{{QStringLiteral("id"), entry.id()}});
        ++run.batchedDeleteCount;
        break;
    }
    }
}

} // namespace

bool isGuardedTable(const QString &table) { return guardedUpsertRpcs().contains(table) && guardedPatchRpcs().contains(table); }

// Compares sets because key order in a QHash means nothing. uploadData() calls it before it reads
// the queue, so a mismatch stops the upload with the changes still waiting.
void checkGuardedRpcConfig()
{
    const QStringList upserts = guardedUpsertRpcs().keys();
    const QStringList patches = guardedPatchRpcs().keys();
    if (QSet<QString>(upserts.begin(), upserts.end()) != QSet<QString>(patches.begin(), patches.end()))
        throw StateError(QStringLiteral("Guarded RPC configuration mismatch. upsert tables: ") + printSet(upserts)
                         + QStringLiteral(", patch tables: ") + printSet(patches));
}

// Turns whole seconds since the epoch, given as a number or as text, into ISO text in UTC: 90 and
// "90" both become a minute and a half past the epoch. A null, such as the deleted_at of a live
// row, and a missing key are left alone.
QJsonObject normalizeUploadTimestamps(const QJsonObject &row)
{
    QJsonObject out = row;
    for (const char *key : {"created_at", "updated_at", "deleted_at"}) {
        const QJsonValue v = out.value(QLatin1String(key));
        if (v.isDouble()) {
            const double d = v.toDouble();
            // Truncation drops a fraction towards zero, 1.9 to 1. The clamp is there because
            // converting a double outside the range of qint64 is undefined behaviour.
            const double clamped = std::clamp(std::trunc(d), double(std::numeric_limits<qint64>::min() / 1000),
                                              double(std::numeric_limits<qint64>::max() / 1000));
            out.insert(QLatin1String(key), isoFromSeconds(qint64(clamped)));
        } else if (v.isString()) {
            bool whole = false;
            const qint64 seconds = v.toString().trimmed().toLongLong(&whole);
            // Text that is already an ISO time does not parse as a whole number and stays as it
            // was.
            if (whole)
                out.insert(QLatin1String(key), isoFromSeconds(seconds));
        }
    }
    return out;
}

// Walks from the end so that the last row for an id stays, and prepends so that the survivors keep
// their order: a1, b1, a2 gives b1, a2. Rows whose id is missing, empty or not a string are
// dropped.
QList<QJsonObject> dedupeRowsById(const QList<QJsonObject> &rows)
{
    QSet<QString> seen;
    QList<QJsonObject> kept;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        const QJsonValue id = rows[i].value(QLatin1String("id"));
        if (!id.isString() || id.toString().isEmpty() || seen.contains(id.toString()))
            continue;
        seen.insert(id.toString());
        kept.prepend(rows[i]);
    }
    return kept;
}

// Reads the count in the shapes an RPC may answer with: 3, "3" and [3] all give 3, the last by
// calling itself on the single element. Null, an object, or an array of none or several gives no
// value, which sendGuarded() treats as unknown, not as zero.
std::optional<qint64> affectedRowCount(const QJsonValue &result)
{
    if (result.isDouble())
        return qint64(std::trunc(result.toDouble()));
    if (result.isString()) {
        bool ok = false;
        const qint64 n = result.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    if (result.isArray() && result.toArray().size() == 1)
        return affectedRowCount(result.toArray().first());
    return std::nullopt;
}

// A single value that is not a number makes all of them quoted: 1 and 2 give 1,2, while 1 and a
// give "1","a".
QString formatInFilter(const QList<QVariant> &values)
{
    bool allNumbers = true;
    for (const QVariant &v : values) {
        const int t = v.metaType().id();
        if (t != QMetaType::Int && t != QMetaType::LongLong && t != QMetaType::Double)
            allNumbers = false;
    }
    QStringList parts;
    for (const QVariant &v : values)
        parts << (allNumbers ? v.toString() : QLatin1Char('"') + v.toString() + QLatin1Char('"'));
    return parts.join(QLatin1Char(','));
}

void validateSyncEndpoint(const QString &endpoint)
{
    if (!isAcceptableServiceUrl(QUrl(endpoint)))
        throw ArgumentError(QStringLiteral("PowerSync endpoint must be a valid URL"));
}

// An empty syncEnabled counts as sync off. The preferences may be null; re-keying then still works
// but moves no remembered inputs.
UploadConnector::UploadConnector(std::function<bool()> syncEnabled, PreferencesService *preferences)
    : m_syncEnabled(std::move(syncEnabled)), m_preferences(preferences)
{}

UploadConnector::~UploadConnector() = default;

QCoro::Task<std::optional<PowerSyncCredentials>> UploadConnector::fetchSyncCredentials()
{
    // The local copy keeps the event alive if invalidateSyncCredentials() puts a new one in its
    // place during the wait.
    if (const std::shared_ptr<AsyncEvent> pending = m_invalidation)
        co_await pending->wait(); // its outcome does not matter
    auto refresh = refreshSessionIfNeeded({false, true});
    const std::optional<AuthSession> session = co_await std::move(refresh);
    if (!session)
        co_return std::nullopt;
    PowerSyncCredentials c;
    c.endpoint = backendAuth()->config().syncEndpoint.toString();
    c.token = session->accessToken;
    c.userId = session->user.id;
    // The session gives its expiry in seconds, the DateTime takes milliseconds.
    if (session->expiresAt)
        c.expiresAt = DateTime::fromMillis(*session->expiresAt * 1000, false);
    validateSyncEndpoint(c.endpoint);
    co_return c;
}

namespace {
// A forced refresh, cut off after 5 s; whatever it gives, the next fetch
// reads the session it left.
QCoro::Task<void> refreshWithinLimit(std::shared_ptr<AsyncEvent> done)
{
    QTimer limit;
    limit.setSingleShot(true);
    bool finished = false;
    // Running out of time lets the waiters go but does not stop the refresh, which runs on and
    // sets the event once more when it ends.
    QObject::connect(&limit, &QTimer::timeout, [&] {
        if (!finished)
            done->set();
    });
    // The waiters go on however the refresh ends, an unexpected failure too.
    const auto release = qScopeGuard([&] {
        finished = true;
        done->set();
    });
    limit.start(UploadConnector::kInvalidationRefreshLimitMs);
    try {
        auto refresh = refreshSessionIfNeeded({true, true});
        // Exceptions other than AppException leave the coroutine; the guard above has released the
        // waiters by then.
        co_await std::move(refresh);
    } catch (const AppException &e) {
        log().warning(QStringLiteral("Forced session refresh failed; the next fetch uses the session as it is"),
                      e.toString());
    }
}
} // namespace

void UploadConnector::invalidateSyncCredentials()
{
    auto done = std::make_shared<AsyncEvent>();
    // Stored before the refresh starts, because a QCoro task runs at once up to its first
    // suspension, and a fetch that comes in meanwhile must find the event to wait on.
    m_invalidation = done;
    detachTask(QStringLiteral("UploadConnector.invalidateSyncCredentials"), refreshWithinLimit(done));
}

// Handles at most one transaction per call. With sync off it returns without reading the queue, so
// the changes stay there.
QCoro::Task<void> UploadConnector::uploadData(SyncDatabase &database)
{
    if (!m_syncEnabled || !m_syncEnabled()) {
        log().info(QStringLiteral("Skipping PowerSync upload because sync is disabled"));
        co_return;
    }
    checkGuardedRpcConfig();
    std::optional<CrudTransaction> transaction = nextCrudTransaction(database);
    if (!transaction)
        co_return;
    auto upload = uploadTransaction(database, *transaction);
    co_await std::move(upload);
}

// Gives held rows new ids in a single write transaction, so a failure leaves none of them half
// changed. An exception from it reaches uploadTransaction(), which then does not complete.
QCoro::Task<void> UploadConnector::rekeyHeld(SyncDatabase &database, QStringList categoryIds, QStringList promptIds)
{
    if (categoryIds.isEmpty() && promptIds.isEmpty())
        co_return;
    const QString now = DateTime::nowUtc().toIsoUtc();
    RekeyedRows rekeyed;
    // The lambda refers to locals of this coroutine, so the write has to be awaited before the
    // function goes on.
    auto write = database.pool().writeTransaction(
        [&](SqliteConnection &tx) { rekeyed = rekeyHeldRows(tx, categoryIds, promptIds, now); });
    co_await std::move(write);
    log().warning(QStringLiteral("Re-keyed rows whose ids another account holds: ")
                  + formatLogDetails({{QStringLiteral("heldCategories"), qint64(categoryIds.size())},
                                      {QStringLiteral("heldPrompts"), qint64(promptIds.size())},
                                      {QStringLiteral("rekeyedCategories"), qint64(rekeyed.categories.size())},
                                      {QStringLiteral("rekeyedPrompts"), qint64(rekeyed.prompts.size())}}));
    // Done after the write has ended, when the new ids exist. A failure is logged and swallowed,
    // since letting it out would keep a transaction queued whose rows were already re-keyed.
    if (m_preferences && !rekeyed.prompts.isEmpty()) {
        try {
            moveRememberedInputs(*m_preferences, rekeyed.prompts);
        } catch (...) {
            // The rows are safe; only their remembered inputs stay behind.
            log().warning(QStringLiteral("Failed to move remembered inputs to re-keyed prompts"),
                          describeCurrentException());
        }
    }
}

QCoro::Task<void> UploadConnector::uploadTransaction(SyncDatabase &database, CrudTransaction transaction)
{
    UploadRun run;
    run.crudOps = int(transaction.entries().size());
    log().info(QStringLiteral("PowerSync upload transaction start: ")
               + formatLogDetails({{QStringLiteral("crudOps"), run.crudOps}}));
    // Carries the decision out of the handler, because C++ does not allow co_await inside a catch
    // block and the steps after it must still run.
    bool discard = false;
    try {
        for (const CrudEntry &entry : transaction.entries()) {
            auto step = processEntry(run, entry);
            co_await std::move(step);
        }
        // No further entry comes to push the last batch out, so it is sent here.
        auto last = flush(run);
        co_await std::move(last);
    } catch (const RestException &e) {
        const QString opCounts = formatLogDetails(run.opCounts);
        const QString lastOp = run.lastOp ? run.lastOp->toString() : QStringLiteral("null");
        // PostgreSQL's code for insufficient privilege. It would be rethrown below in any case;
        // the branch exists to log it in its own words.
        if (e.code() == QLatin1String("42501")) {
            log().warning(QStringLiteral("PowerSync upload denied by the backend's access policy; leaving CRUD pending (crudOps: %1, opCounts: %2)")
                              .arg(run.crudOps)
                              .arg(opCounts),
                          e.toString());
            throw;
        }
        // PostgreSQL's code for a unique violation. Rethrown like the one above, with the last
        // entry and the waiting rows in the log line.
        if (e.code() == QLatin1String("23505")) {
            log().warning(QStringLiteral("PowerSync upload hit a duplicate key constraint; leaving CRUD pending for retry after "
                                         "merge conflict resolution (crudOps: %1, opCounts: %2, lastOp: %3, %4)")
                              .arg(run.crudOps)
                              .arg(opCounts, lastOp, run.pendingPairs()),
                          e.toString());
            throw;
        }
        bool fatal = false;
        for (const QRegularExpression &re : fatalUploadCodes())
            fatal = fatal || re.match(e.code()).hasMatch();
        // Rethrowing skips complete(), which is what keeps the transaction queued for another
        // attempt.
        if (!fatal)
            throw;
        log().severe(QStringLiteral("PowerSync upload error - discarding %1 (code: %2, crudOps: %3, opCounts: %4, %5)")
                         .arg(lastOp, e.code())
                         .arg(run.crudOps)
                         .arg(opCounts, run.pendingPairs()),
                     e.toString());
        // Entries after the failing request are not sent, yet leave the queue with the rest: if
        // the fourth of ten direct patches fails, three stay applied and the last six are never
        // tried.
        discard = true;
    }
    if (!discard) {
        if (run.skippedEmptyPatches > 0)
            log().info(QStringLiteral("Skipped %1 empty PATCH ops in upload transaction").arg(run.skippedEmptyPatches));
        log().info(QStringLiteral("PowerSync upload transaction summary: ") + formatLogDetails(run.summary()));
    }
    // Before completing: once the transaction leaves the queue and nothing
    // else waits, the download would take the refused rows off the device.
    auto rekey = rekeyHeld(database, run.heldCategoryIds, run.heldPromptIds);
    co_await std::move(rekey);
    auto complete = transaction.complete();
    co_await std::move(complete);
}
