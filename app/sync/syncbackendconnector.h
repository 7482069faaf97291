#pragma once
// What the sync client asks of the app's backend side: credentials for the
// sync service and the upload of queued local changes. The app implements
// `fetchSyncCredentials` and `uploadData` (and may react to
// `invalidateSyncCredentials`); the caching of credentials and the sharing
// of one pending fetch among all callers live here. Main thread only.

#include "sync/powersynccredentials.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class SyncDatabase;

class SyncBackendConnector {
public:
    virtual ~SyncBackendConnector();

    // Fresh credentials, or nothing when nobody is signed in.
    virtual QCoro::Task<std::optional<PowerSyncCredentials>> fetchSyncCredentials() = 0;
    // Uploads queued transactions of the database and completes each one it
    // uploaded; a failure means the upload failed.
    virtual QCoro::Task<void> uploadData(SyncDatabase &database) = 0;
    // Makes the next fetch return new credentials; returns at once.
    virtual void invalidateSyncCredentials() {}

    // One fetch at a time: callers while a fetch is pending share its result;
    // a success becomes the cached credentials.
    QCoro::Task<std::optional<PowerSyncCredentials>> sharedCachedFetch();
    // The cached credentials, or the shared fetch when there are none.
    QCoro::Task<std::optional<PowerSyncCredentials>> getCredentialsCached();
    // With invalidate: drops the cached credentials (they were refused) and
    // invalidates; then the shared fetch.
    QCoro::Task<std::optional<PowerSyncCredentials>> refreshCredentials(bool invalidate);

    const std::optional<PowerSyncCredentials> &cachedCredentials() const { return m_cached; }

private:
    struct PendingFetch;
    std::shared_ptr<PendingFetch> m_pending;
    std::optional<PowerSyncCredentials> m_cached;
};
