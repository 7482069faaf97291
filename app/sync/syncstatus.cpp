/*
 * Turns the core's status JSON into typed values, folds them into the worker's mutable status and
 * copies that into the SyncStatus that is compared, hashed and printed. A report passes through
 * coreSyncStatusFromJson(), applyCoreSyncStatus() and toSyncStatus() in that order. The uploading
 * flag and both errors are not part of a report, so applying one leaves them as they were. Parsing
 * is strict for connection flags, priorities and buckets, and lenient for most stream details.
 */
#include "syncstatus.h"

#include "sync/syncerrors.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

namespace {

// Because it never returns, the helpers below can call it on a failed check and go straight on
// with the valid case.
[[noreturn]] void badStatus(const QString &what)
{
    throw FormatException(QStringLiteral("Invalid sync status from the core: ") + what);
}

// Only a missing key fails here. A key holding null is returned, and the caller's type check then
// rejects it, so a null "connected" is reported as not a boolean, not as missing.
QJsonValue required(const QJsonObject &o, const char *key)
{
    const auto it = o.constFind(QLatin1String(key));
    if (it == o.constEnd())
        badStatus(QStringLiteral("missing ") + QLatin1String(key));
    return *it;
}

bool requiredBool(const QJsonObject &o, const char *key)
{
    const QJsonValue v = required(o, key);
    if (!v.isBool())
        badStatus(QLatin1String(key) + QStringLiteral(" is not a boolean"));
    return v.toBool();
}

qint64 requiredInt(const QJsonObject &o, const char *key)
{
    const QJsonValue v = required(o, key);
    // A whole number written with a fraction passes, so 5.0 is accepted and 5.5 is not. The value
    // travels through a double, which holds integers exactly up to 2^53.
    if (!v.isDouble() || std::floor(v.toDouble()) != v.toDouble())
        badStatus(QLatin1String(key) + QStringLiteral(" is not an integer"));
    return qint64(v.toDouble());
}

// A missing key and an explicit null both mean "no value"; a value that is not a number still
// throws.
std::optional<qint64> optionalInt(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        badStatus(QLatin1String(key) + QStringLiteral(" is not an integer"));
    return qint64(v.toDouble());
}

std::optional<bool> optionalBool(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isBool())
        badStatus(QLatin1String(key) + QStringLiteral(" is not a boolean"));
    return v.toBool();
}

QJsonObject requiredObject(const QJsonValue &v, const QString &what)
{
    if (!v.isObject())
        badStatus(what + QStringLiteral(" is not an object"));
    return v.toObject();
}

QJsonArray requiredArray(const QJsonObject &o, const char *key)
{
    const QJsonValue v = required(o, key);
    if (!v.isArray())
        badStatus(QLatin1String(key) + QStringLiteral(" is not a list"));
    return v.toArray();
}

QString optionalTime(const std::optional<DateTime> &t) { return t ? t->toDisplayString() : QStringLiteral("null"); }

// Writes seconds since the epoch and keeps the milliseconds as a fraction: 1500 ms becomes 1.5.
QJsonValue secondsJson(const std::optional<DateTime> &t)
{
    if (!t)
        return QJsonValue::Null;
    return double(t->millisSinceEpoch()) / 1000.0;
}

} // namespace

DownloadProgress::DownloadProgress(QMap<QString, BucketProgress> buckets) : m_buckets(std::move(buckets))
{
    // The total leaves out what was already there before this download. A bucket with targetCount
    // 100, atLast 40 and sinceLast 15 adds 60 to the total and 15 to the downloaded count. Both
    // sums are taken once, which is enough because the class offers no way to change the buckets
    // afterwards. The as_const keeps the loop from detaching the shared map.
    for (const BucketProgress &b : std::as_const(m_buckets)) {
        m_total += b.targetCount - b.atLast;
        m_downloaded += b.sinceLast;
    }
}

QString DownloadProgress::toString() const
{
    return QStringLiteral("for total: %1 / %2").arg(m_downloaded).arg(m_total);
}

// Writes the buckets alone, under the keys that coreSyncStatusFromJson() reads; the two sums can
// be derived from them again.
QJsonObject DownloadProgress::toJson() const
{
    QJsonObject buckets;
    for (auto it = m_buckets.cbegin(); it != m_buckets.cend(); ++it) {
        buckets.insert(it.key(), QJsonObject{{QStringLiteral("priority"), it->priority},
                                             {QStringLiteral("at_last"), it->atLast},
                                             {QStringLiteral("since_last"), it->sinceLast},
                                             {QStringLiteral("target_count"), it->targetCount}});
    }
    return QJsonObject{{QStringLiteral("buckets"), buckets}};
}

QJsonObject SyncStreamStatus::toJson() const
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("parameters"), parameters ? QJsonValue(QJsonObject::fromVariantMap(*parameters)) : QJsonValue::Null},
        {QStringLiteral("priority"), priority},
        {QStringLiteral("progress"),
         QJsonObject{{QStringLiteral("total"), progressTotal}, {QStringLiteral("downloaded"), progressDownloaded}}},
        {QStringLiteral("active"), active},
        {QStringLiteral("is_default"), isDefault},
        {QStringLiteral("has_explicit_subscription"), hasExplicitSubscription},
        {QStringLiteral("expires_at"), secondsJson(expiresAt)},
        {QStringLiteral("last_synced_at"), secondsJson(lastSyncedAt)},
    };
}

// The larger threshold has to be tested first, since a microsecond value also exceeds the
// millisecond one. For one and the same moment, 1700000000 is below both and is multiplied by
// 1000, 1700000000000 is taken as milliseconds, and 1700000000000000 as microseconds. The absolute
// value lets times before 1970, which are negative, follow the same rule.
DateTime coreTimestampToLocal(qint64 value)
{
    constexpr qint64 kMicrosThreshold = 100000000000000LL; // 1e14: past year 5000 in ms
    constexpr qint64 kMillisThreshold = 100000000000LL;    // 1e11: past year 5000 in s
    if (std::llabs(value) >= kMicrosThreshold)
        return DateTime::fromMicros(value, false);
    if (std::llabs(value) >= kMillisThreshold)
        return DateTime::fromMillis(value, false);
    return DateTime::fromMillis(value * 1000, false);
}

// Fills a local value and returns it at the end, so a report that throws midway leaves the
// caller's status untouched.
CoreSyncStatus coreSyncStatusFromJson(const QJsonObject &json)
{
    CoreSyncStatus s;
    s.connected = requiredBool(json, "connected");
    s.connecting = requiredBool(json, "connecting");
    for (const QJsonValue &v : requiredArray(json, "priority_status")) {
        const QJsonObject o = requiredObject(v, QStringLiteral("priority_status entry"));
        SyncPriorityStatus p;
        p.priority = int(requiredInt(o, "priority"));
        p.hasSynced = optionalBool(o, "has_synced");
        if (auto t = optionalInt(o, "last_synced_at"))
            p.lastSyncedAt = coreTimestampToLocal(*t);
        s.priorityStatus.append(p);
    }
    const QJsonValue downloading = json.value(QLatin1String("downloading"));
    // Presence alone means a download is running: an object with an empty bucket map still counts,
    // with a total of 0, while a missing key or null does not.
    if (!downloading.isNull() && !downloading.isUndefined()) {
        const QJsonObject d = requiredObject(downloading, QStringLiteral("downloading"));
        const QJsonObject buckets = requiredObject(required(d, "buckets"), QStringLiteral("buckets"));
        QMap<QString, BucketProgress> map;
        for (auto it = buckets.constBegin(); it != buckets.constEnd(); ++it) {
            const QJsonObject b = requiredObject(it.value(), QStringLiteral("bucket progress"));
            map.insert(it.key(), BucketProgress{int(requiredInt(b, "priority")), requiredInt(b, "at_last"),
                                                requiredInt(b, "since_last"), requiredInt(b, "target_count")});
        }
        s.downloading = DownloadProgress(std::move(map));
    }
    for (const QJsonValue &v : requiredArray(json, "streams")) {
        const QJsonObject o = requiredObject(v, QStringLiteral("stream"));
        // Every parse makes new stream objects, and streams compare by pointer. Two reports that
        // each hold a stream therefore give unequal statuses even when their contents agree.
        auto st = std::make_shared<SyncStreamStatus>();
        // The name, progress numbers and flags do not throw on a missing or mistyped value; they
        // fall back to an empty string, 0 or false. Only the priority and the two times are
        // type-checked.
        st->name = o.value(QLatin1String("name")).toString();
        const QJsonValue params = o.value(QLatin1String("parameters"));
        if (params.isObject())
            st->parameters = params.toObject().toVariantMap();
        // A stream without a priority gets the full-sync one, the same default as in the struct.
        st->priority = int(optionalInt(o, "priority").value_or(kFullSyncPriority));
        const QJsonObject progress = o.value(QLatin1String("progress")).toObject();
        st->progressTotal = qint64(progress.value(QLatin1String("total")).toDouble());
        st->progressDownloaded = qint64(progress.value(QLatin1String("downloaded")).toDouble());
        st->active = o.value(QLatin1String("active")).toBool();
        st->isDefault = o.value(QLatin1String("is_default")).toBool();
        st->hasExplicitSubscription = o.value(QLatin1String("has_explicit_subscription")).toBool();
        if (auto t = optionalInt(o, "expires_at"))
            st->expiresAt = coreTimestampToLocal(*t);
        if (auto t = optionalInt(o, "last_synced_at"))
            st->lastSyncedAt = coreTimestampToLocal(*t);
        s.streams.append(st);
    }
    return s;
}

void applyCoreSyncStatus(MutableSyncStatus &status, const CoreSyncStatus &core)
{
    status.connected = core.connected;
    status.connecting = core.connecting;
    status.downloading = core.downloading.has_value();
    status.priorityStatusEntries = core.priorityStatus;
    status.downloadProgress = core.downloading;
    // Cleared first so that an older time cannot outlive a report without a full-sync entry. With
    // entries for priorities 1 and 2147483647 the second supplies the time; with priority 1 alone
    // it stays empty.
    status.lastSyncedAt.reset();
    for (const SyncPriorityStatus &p : core.priorityStatus) {
        if (p.priority == kFullSyncPriority)
            status.lastSyncedAt = p.lastSyncedAt;
    }
    // From the first report on this holds a list, possibly empty; before that the optional is
    // unset.
    status.streams = core.streams;
}

SyncStatus toSyncStatus(const MutableSyncStatus &m, bool deriveHasSynced)
{
    SyncStatus s;
    s.connected = m.connected;
    s.connecting = m.connecting;
    s.downloading = m.downloading;
    s.downloadProgress = m.downloadProgress;
    s.uploading = m.uploading;
    s.lastSyncedAt = m.lastSyncedAt;
    // Without the flag hasSynced stays unset, meaning unknown, and is not set to false.
    if (deriveHasSynced)
        s.hasSynced = m.lastSyncedAt.has_value();
    // Errors and streams are copied as shared pointers, so their identity survives and two
    // snapshots of an unchanged status compare equal.
    s.uploadError = m.uploadError;
    s.downloadError = m.downloadError;
    s.priorityStatusEntries = m.priorityStatusEntries;
    s.streams = m.streams;
    return s;
}

QString SyncStatus::toString() const
{
    QString out = QStringLiteral("SyncStatus<");
    // Connected takes precedence when both flags are set.
    if (connected)
        out += QStringLiteral("connected: true");
    else if (connecting)
        out += QStringLiteral("connected: connecting");
    else
        out += QStringLiteral("connected: offline (not connecting)");
    const auto boolText = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    out += QStringLiteral(" downloading: ") + boolText(downloading) + QStringLiteral(" (progress: ")
           + (downloadProgress ? downloadProgress->toString() : QStringLiteral("null")) + QLatin1Char(')');
    out += QStringLiteral(" uploading: ") + boolText(uploading);
    out += QStringLiteral(" lastSyncedAt: ") + optionalTime(lastSyncedAt);
    out += QStringLiteral(" hasSynced: ") + (hasSynced ? boolText(*hasSynced) : QStringLiteral("null"));
    if (downloadError)
        out += QStringLiteral(" downloadError: ") + downloadError->toString();
    if (uploadError)
        out += QStringLiteral(" uploadError: ") + uploadError->toString();
    // Both errors can appear in one text; this ending is used only when there is neither.
    if (!downloadError && !uploadError)
        out += QStringLiteral(" error: null");
    return out + QLatin1Char('>');
}

// Has to agree with operator==: whatever is hashed must be equal for equal statuses. Leaving
// fields out is allowed, so hasSynced and the downloaded count are absent, and statuses that
// differ only there share a hash but are still told apart by ==.
size_t qHash(const SyncStatus &s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.connected);
    seed = combine(seed, s.downloading);
    seed = combine(seed, s.uploading);
    seed = combine(seed, s.connecting);
    // The address is hashed, not the text, because errors compare by identity.
    seed = combine(seed, quintptr(s.uploadError.get()));
    seed = combine(seed, quintptr(s.downloadError.get()));
    seed = combine(seed, s.lastSyncedAt ? qHash(*s.lastSyncedAt) : size_t(0));
    for (const SyncPriorityStatus &p : s.priorityStatusEntries)
        seed = combine(seed, qHashMulti(0, p.priority, p.hasSynced.value_or(false), p.lastSyncedAt ? qHash(*p.lastSyncedAt) : 0));
    // The -1 keeps "no download" apart from a download whose total is 0.
    seed = combine(seed, s.downloadProgress ? s.downloadProgress->totalOperations() : -1);
    if (s.streams) {
        for (const SyncStreamRef &st : *s.streams)
            seed = combine(seed, quintptr(st.get()));
    }
    return seed;
}

QString UploadQueueStats::toString() const
{
    const double kb = double(size) / 1024.0;
    // Seventeen significant digits are enough to reproduce any double, so this is a valid result
    // even before the loop looks for a shorter one.
    QString text = QString::number(kb, 'g', 17);
    // Shortest round-trip form, always with a fraction.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(kb, 'g', precision);
        if (candidate.toDouble() == kb) {
            text = candidate;
            break;
        }
    }
    // A size of 1024 gives "1" and becomes "1.0"; 1536 gives "1.5" and needs nothing added.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return QStringLiteral("UploadQueueStats<count: %1 size: %2kB>").arg(count).arg(text);
}
