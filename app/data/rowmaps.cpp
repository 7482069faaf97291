/*
 * Turns SQL rows and JSON objects into row maps and compares such maps by id, origin id and time.
 * Values are read leniently: a missing, empty or wrongly typed id counts as no id, and an
 * unreadable time as no time, instead of raising an error. Rows usually pass from conversion into
 * an origin index that keeps one preferred row per origin id, and the matching and conflict
 * functions then look rows up there. Nothing is kept between calls; results are returned as copies
 * or merged into the index the caller passes.
 */
#include "rowmaps.h"

#include <QDateTime>

namespace rowmaps {

namespace {

// These are built during static initialisation, so static initialisers in other source files must
// not call the functions that use them.
const QString kId = QStringLiteral("id");
const QString kOriginId = QStringLiteral("origin_id");
const QString kUpdatedAt = QStringLiteral("updated_at");
const QString kDeletedAt = QStringLiteral("deleted_at");

// Both tests matter: a missing key gives an invalid variant, while a JSON null becomes a valid
// variant that holds a null pointer. Empty text is not none here.
bool isNone(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

std::optional<QString> nonEmptyTextOrNull(const QVariant &value)
{
    // Tests the stored type instead of converting, so a numeric id yields nothing rather than its
    // digits.
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Accepts the app's own time type, a valid QDateTime or ISO text. A bare number is not taken for a
// timestamp.
std::optional<DateTime> asDateTimeOrNull(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<DateTime>())
        return value.value<DateTime>();
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<DateTime>(DateTime::fromQDateTime(dt)) : std::nullopt;
    }
    if (value.metaType().id() == QMetaType::QString)
        return DateTime::parseIso(value.toString());
    return std::nullopt;
}

DateTime epochUtc() { return DateTime::fromMicros(0, true); }

// Makes a row without a readable time compare as if updated in 1970, so it loses to rows with a
// later time.
DateTime timeOrEpoch(const QVariant &value) { return asDateTimeOrNull(value).value_or(epochUtc()); }

// A NULL column keeps its key with an invalid variant, so the map still shows that the column was
// selected.
RowMap rowMapOf(const SqlRow &row)
{
    RowMap m;
    const QStringList &columns = row.columns();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const SqlValue &v = row.at(i);
        if (v.isInteger())
            m.insert(columns[i], qint64(v.integer()));
        else if (v.isReal())
            m.insert(columns[i], v.real());
        else if (v.isText())
            m.insert(columns[i], v.text());
        else if (v.isBlob())
            m.insert(columns[i], v.blob());
        else
            m.insert(columns[i], QVariant());
    }
    return m;
}

QList<RowMap> rowMapsOf(const SqlRows &rows)
{
    QList<RowMap> out;
    out.reserve(rows.size());
    for (const SqlRow &row : rows)
        out << rowMapOf(row);
    return out;
}

// JSON has no time type, so times stay text here and are parsed later by asDateTimeOrNull().
RowMap mapEntryOf(const QJsonObject &decoded)
{
    RowMap m;
    for (auto it = decoded.begin(); it != decoded.end(); ++it)
        m.insert(it.key(), it.value().toVariant());
    return m;
}

std::optional<QString> rowId(const RowMap &row) { return nonEmptyTextOrNull(row.value(kId)); }
std::optional<QString> rowOriginId(const RowMap &row) { return nonEmptyTextOrNull(row.value(kOriginId)); }
QString resultRowId(const SqlRow &row) { return row.value(u"id").toText(); }
// Relies on the parameter list starting with the row's key; an empty list gives an empty string.
QString stagedRowKey(const SqlParams &values) { return values.isEmpty() ? QString() : values.front().toText(); }

SqlValue sqlValueOf(const QVariant &value)
{
    // Comes first because the text conversion at the end would store an empty string where NULL is
    // meant.
    if (isNone(value))
        return SqlValue();
    // Tested outside the switch because the id of a custom type is assigned at run time and cannot
    // be a case label. The UTC form gives equal instants the same text whatever zone they came in.
    if (value.metaType() == QMetaType::fromType<DateTime>())
        return SqlValue(value.value<DateTime>().toUtc().toIsoUtc());
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return SqlValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return SqlValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return SqlValue(value.toDouble());
    default:
        return SqlValue(value.toString());
    }
}

// Later updated_at wins, then a live row over a deleted one, then the smaller id. With equal
// times, live "a" beats live "b", but deleted "a" loses to live "b". The id step makes the choice
// between rows with different ids independent of their order in the input.
bool isPreferredRow(const RowMap &a, const RowMap &b)
{
    const DateTime ta = timeOrEpoch(a.value(kUpdatedAt));
    const DateTime tb = timeOrEpoch(b.value(kUpdatedAt));
    if (ta != tb)
        return ta.microsSinceEpoch() > tb.microsSinceEpoch();
    const bool aLive = isNone(a.value(kDeletedAt));
    const bool bLive = isNone(b.value(kDeletedAt));
    if (aLive != bLive)
        return aLive;
    return rowId(a).value_or(QString()) < rowId(b).value_or(QString());
}

// Stricter than isPreferredRow(): equal times are not newer, and a row without a readable time
// never beats an existing one. With no other row, having an id is enough, even without a time.
bool isNewerRow(const RowMap &row, const std::optional<RowMap> &other)
{
    if (!rowId(row))
        return false;
    if (!other)
        return true;
    const auto mine = asDateTimeOrNull(row.value(kUpdatedAt));
    if (!mine)
        return false;
    const auto theirs = asDateTimeOrNull(other->value(kUpdatedAt));
    if (!theirs)
        return true;
    return mine->microsSinceEpoch() > theirs->microsSinceEpoch();
}

// The origin id outranks the id. For a row with id "a" and origin "x", if byOrigin holds "x" under
// id "b", the result is row "b" even when byId also has "a".
std::optional<RowMap> findMatchingRow(const RowMap &row, const RowIndex &byId, const RowIndex &byOrigin)
{
    const auto id = rowId(row);
    const auto origin = rowOriginId(row);
    const RowMap *idHit = id ? byId.find(*id) : nullptr;
    const RowMap *originHit = origin ? byOrigin.find(*origin) : nullptr;
    const auto some = [](const RowMap *r) { return r ? std::optional<RowMap>(*r) : std::nullopt; };
    if (!originHit)
        return some(idHit);
    // A row without an id differs from any id the hit has, so it too takes the origin hit.
    if (const auto hitId = rowId(*originHit); hitId && hitId != id)
        return *originHit;
    // Both lookups agree on the id here, or the origin hit has none; the row found by id is then
    // preferred.
    return idHit ? some(idHit) : some(originHit);
}

std::optional<QString> matchingRowId(const RowMap &row, const RowIndex &byId, const RowIndex &byOrigin)
{
    const auto found = findMatchingRow(row, byId, byOrigin);
    return found ? rowId(*found) : std::nullopt;
}

RowIndex indexRowsByOriginId(const QList<RowMap> &rows)
{
    RowIndex index;
    for (const RowMap &row : rows) {
        const auto origin = rowOriginId(row);
        // A row without an id could not be named as a match later, so it is left out even if its
        // origin id is unique.
        if (!origin || !rowId(row))
            continue;
        const RowMap *held = index.find(*origin);
        if (!held || isPreferredRow(row, *held))
            index.insert(*origin, row);
    }
    return index;
}

RowIndex indexRowsByOriginId(const SqlRows &rows) { return indexRowsByOriginId(rowMapsOf(rows)); }

void mergeOriginIdIndex(RowIndex &target, const RowIndex &other)
{
    for (const QString &origin : other.keys()) {
        const RowMap incoming = other.value(origin);
        const RowMap *held = target.find(origin);
        // On a full tie the row already in target stays, so merging the same index twice changes
        // nothing.
        if (held && !isPreferredRow(incoming, *held))
            continue;
        target.insert(origin, incoming);
    }
}

QSet<QString> originIdSet(const QList<RowMap> &rows)
{
    QSet<QString> out;
    for (const RowMap &row : rows)
        if (const auto o = rowOriginId(row))
            out.insert(*o);
    return out;
}

QSet<QString> idSet(const QList<RowMap> &rows)
{
    QSet<QString> out;
    for (const RowMap &row : rows)
        if (const auto id = rowId(row))
            out.insert(*id);
    return out;
}

// Keeps the order of rows and any duplicates among them; rows without an id are dropped.
QList<RowMap> rowsWithIds(const QList<RowMap> &rows, const QSet<QString> &ids)
{
    if (ids.isEmpty())
        return {};
    QList<RowMap> out;
    for (const RowMap &row : rows)
        if (const auto id = rowId(row); id && ids.contains(*id))
            out << row;
    return out;
}

// Counts index entries, not source rows: two live rows sharing an origin id were reduced to one
// when indexed.
int countActiveRows(const RowIndex &index)
{
    int n = 0;
    for (const QString &key : index.keys())
        if (isNone(index.find(key)->value(kDeletedAt)))
            ++n;
    return n;
}

QSet<QString> targetIdSet(const QList<RowMap> &rows, const QHash<QString, QString> &targetIds)
{
    QSet<QString> out;
    for (const RowMap &row : rows) {
        const auto id = rowId(row);
        if (!id)
            continue;
        // An id without a mapping gives an empty string, so unmapped rows and empty targets are
        // both skipped. Rows that share a target add it once.
        if (const QString target = targetIds.value(*id); !target.isEmpty())
            out.insert(target);
    }
    return out;
}

// A conflict is one origin id held under different ids: local "a" and remote "b", both with origin
// "x", count as one. Local rows without an id or origin id cannot conflict.
ConflictReport findOriginIdConflicts(const QList<RowMap> &localRows, const RowIndex &remoteByOrigin)
{
    ConflictReport report;
    for (const RowMap &row : localRows) {
        const auto id = rowId(row);
        const auto origin = rowOriginId(row);
        if (!id || !origin)
            continue;
        const RowMap *remote = remoteByOrigin.find(*origin);
        const auto remoteId = remote ? rowId(*remote) : std::nullopt;
        if (!remoteId || *remoteId == *id)
            continue;
        ++report.count;
        // Only the samples are capped; count goes on, so it can exceed the number of samples.
        if (report.samples.size() < kMaxSamples)
            report.samples << OrderedMap{{QStringLiteral("originId"), *origin},
                                         {QStringLiteral("localId"), *id},
                                         {QStringLiteral("remoteId"), *remoteId}};
    }
    return report;
}

// Counts rows whose id will change: "a" mapped to "b" counts, while "a" mapped to "a" or to
// nothing does not.
ConflictReport findRemappedIds(const QList<RowMap> &localRows, const QHash<QString, QString> &targetIds)
{
    ConflictReport report;
    for (const RowMap &row : localRows) {
        const auto id = rowId(row);
        if (!id)
            continue;
        const QString target = targetIds.value(*id);
        if (target.isEmpty() || target == *id)
            continue;
        ++report.count;
        if (report.samples.size() < kMaxSamples) {
            OrderedMap sample{{QStringLiteral("localId"), *id}, {QStringLiteral("targetId"), target}};
            // The origin id is optional here, unlike in findOriginIdConflicts(), so the sample
            // leaves the key out when there is none.
            if (const auto origin = rowOriginId(row))
                sample.insert(QStringLiteral("originId"), *origin);
            report.samples << sample;
        }
    }
    return report;
}

} // namespace rowmaps
