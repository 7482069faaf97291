#pragma once
// The sync client's state as immutable values: SyncStatus and its parts, the
// worker's mutable status, the parse of the core's status JSON, and the
// upload-queue statistics.

#include "core/datetime.h"
#include "core/errors.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// Errors are shared and compared by identity: two failures are never "the
// same" status even when their texts agree.
using ErrorRef = std::shared_ptr<const AppException>;

inline constexpr int kFullSyncPriority = 2147483647;

struct SyncPriorityStatus {
    int priority = kFullSyncPriority;
    std::optional<bool> hasSynced;
    std::optional<DateTime> lastSyncedAt;
    friend bool operator==(const SyncPriorityStatus &, const SyncPriorityStatus &) = default;
};

struct BucketProgress {
    int priority = 0;
    qint64 atLast = 0;
    qint64 sinceLast = 0;
    qint64 targetCount = 0;
    friend bool operator==(const BucketProgress &, const BucketProgress &) = default;
};

class DownloadProgress {
public:
    DownloadProgress() = default;
    explicit DownloadProgress(QMap<QString, BucketProgress> buckets);
    const QMap<QString, BucketProgress> &buckets() const { return m_buckets; }
    qint64 totalOperations() const { return m_total; }
    qint64 downloadedOperations() const { return m_downloaded; }
    QString toString() const;
    QJsonObject toJson() const;
    friend bool operator==(const DownloadProgress &a, const DownloadProgress &b)
    {
        return a.m_total == b.m_total && a.m_downloaded == b.m_downloaded && a.m_buckets == b.m_buckets;
    }

private:
    QMap<QString, BucketProgress> m_buckets;
    qint64 m_total = 0;
    qint64 m_downloaded = 0;
};

struct SyncStreamStatus {
    QString name;
    std::optional<QVariantMap> parameters;
    int priority = kFullSyncPriority;
    qint64 progressTotal = 0;
    qint64 progressDownloaded = 0;
    bool active = false;
    bool isDefault = false;
    bool hasExplicitSubscription = false;
    std::optional<DateTime> expiresAt;
    std::optional<DateTime> lastSyncedAt;
    QJsonObject toJson() const;
};
using SyncStreamRef = std::shared_ptr<const SyncStreamStatus>; // equality is identity

struct SyncStatus {
    bool connected = false;
    bool connecting = false;
    bool downloading = false;
    std::optional<DownloadProgress> downloadProgress;
    bool uploading = false;
    std::optional<DateTime> lastSyncedAt;
    std::optional<bool> hasSynced;
    ErrorRef uploadError;
    ErrorRef downloadError;
    QList<SyncPriorityStatus> priorityStatusEntries;
    std::optional<QList<SyncStreamRef>> streams;

    ErrorRef anyError() const { return downloadError ? downloadError : uploadError; }
    QString toString() const;
    friend bool operator==(const SyncStatus &, const SyncStatus &) = default;
};
size_t qHash(const SyncStatus &s, size_t seed = 0);

// What the core reports, parsed.
struct CoreSyncStatus {
    bool connected = false;
    bool connecting = false;
    QList<SyncPriorityStatus> priorityStatus;
    std::optional<DownloadProgress> downloading;
    QList<SyncStreamRef> streams;
};

// Throws AppException on a wrong type or a missing required key.
CoreSyncStatus coreSyncStatusFromJson(const QJsonObject &json);

struct MutableSyncStatus {
    bool connected = false;
    bool connecting = false;
    bool downloading = false;
    bool uploading = false;
    std::optional<DownloadProgress> downloadProgress;
    QList<SyncPriorityStatus> priorityStatusEntries;
    std::optional<QList<SyncStreamRef>> streams;
    std::optional<DateTime> lastSyncedAt;
    ErrorRef uploadError;
    ErrorRef downloadError;
};

void applyCoreSyncStatus(MutableSyncStatus &status, const CoreSyncStatus &core);
SyncStatus toSyncStatus(const MutableSyncStatus &status, bool deriveHasSynced);

// Times from the core: seconds since the epoch in its documented form; newer
// cores give microseconds (and some give milliseconds), told apart by size.
DateTime coreTimestampToLocal(qint64 value);

struct UploadQueueStats {
    qint64 count = 0;
    qint64 size = 0;
    QString toString() const;
    friend bool operator==(const UploadQueueStats &, const UploadQueueStats &) = default;
};
