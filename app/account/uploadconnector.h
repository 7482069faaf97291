#pragma once
// The app's side of the sync client: credentials from the signed-in session,
// and the upload of each queued transaction to the backend — through the
// guarded procedures for rows with a usable updated_at, plain REST for the
// rest — in runs of one kind on one table, 200 rows a request. A row a
// guarded call did not apply is never taken for uploaded: refused by the
// guard, the server's newer version stands; held under its id by another
// account, it is re-keyed on this device and sent again under a new id.

#include "sync/syncbackendconnector.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class AsyncEvent;
class CrudTransaction;
class PreferencesService;

class UploadConnector : public SyncBackendConnector {
public:
    static constexpr int kChunkSize = 200;
    static constexpr int kInvalidationRefreshLimitMs = 5000;

    // preferences, when given, carries remembered inputs over to prompts
    // that get fresh ids.
    explicit UploadConnector(std::function<bool()> syncEnabled, PreferencesService *preferences = nullptr);
    ~UploadConnector() override;

    QCoro::Task<std::optional<PowerSyncCredentials>> fetchSyncCredentials() override;
    void invalidateSyncCredentials() override;
    QCoro::Task<void> uploadData(SyncDatabase &database) override;

    // Uploads one transaction (what uploadData does after taking it).
    QCoro::Task<void> uploadTransaction(SyncDatabase &database, CrudTransaction transaction);

private:
    QCoro::Task<void> rekeyHeld(SyncDatabase &database, QStringList categoryIds, QStringList promptIds);

    std::function<bool()> m_syncEnabled;
    PreferencesService *m_preferences = nullptr;
    std::shared_ptr<AsyncEvent> m_invalidation;
};

// The pieces of an upload, each on its own.
bool isGuardedTable(const QString &table);
void checkGuardedRpcConfig();
QJsonObject normalizeUploadTimestamps(const QJsonObject &row);
QList<QJsonObject> dedupeRowsById(const QList<QJsonObject> &rows);
template <class T>
QList<QList<T>> chunksOf200(const QList<T> &list)
{
    QList<QList<T>> out;
    for (qsizetype i = 0; i < list.size(); i += UploadConnector::kChunkSize)
        out.append(list.mid(i, UploadConnector::kChunkSize));
    return out;
}
std::optional<qint64> affectedRowCount(const QJsonValue &result);
QString formatInFilter(const QList<QVariant> &values);
// "PowerSync endpoint must be a valid URL" unless http(s) with a host (http
// only for this computer).
void validateSyncEndpoint(const QString &endpoint);
