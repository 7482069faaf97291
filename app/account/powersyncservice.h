#pragma once
// The sync service: owns the app's use of the sync database and decides
// when the sync client connects. This is its core; connecting, sessions and
// the sync gate build on it.
//
// The lists and store commands read it through the data layer's StoreScope:
// whether the synced tables are in force (`syncFlagForUser`), the two change
// signals that make them look again, whose rows are shown, and the ids the
// last merge of local data wrote. The auth listener records sign-in and
// sign-out; the sync gate (syncgate.h) sets syncAllowed once the device's
// local data has been handled for the signed-in account.

#include "data/storescope.h"
#include "sync/syncstatus.h"

#include <QObject>
#include <QSet>
#include <QString>

#ifndef Q_MOC_RUN // moc cannot parse these headers
#include "sync/syncoptions.h"
#include <QCoro/QCoroTask>
#include <chrono>
#endif

#include <memory>

class AsyncEvent;
class PreferencesService;
class SyncClient;
class SyncDatabase;
class UploadConnector;

class PowerSyncService : public StoreScope {
    Q_OBJECT
public:
    PowerSyncService(SyncDatabase &database, PreferencesService &preferences, QObject *parent = nullptr);
    ~PowerSyncService() override;

    SyncDatabase &database() const { return m_database; }
    PreferencesService &preferences() const { return m_preferences; }

    // True only while a user session exists and sync is allowed: then the
    // synced tables are in force, else their local-only twins.
    bool syncFlagForUser() const override { return m_signedIn && m_syncAllowed; }
    bool hasAuthSession() const { return m_signedIn; }
    bool syncAllowed() const { return m_syncAllowed; }

    // Records a processed sign-in or sign-out: announces it on
    // signedInChanges (every time), then recomputes the sync flag.
    void setSignedIn(bool signedIn);
    void setSyncAllowed(bool allowed);
    // Recomputes syncFlagForUser; announces and logs only a change.
    void updateSyncEnabled();

    QString deviceId() const override;
    QString activeUserId() const override;
    QSet<QString> recentlyMergedCategoryIds() const override { return m_mergedCategoryIds; }
    QSet<QString> recentlyMergedPromptIds() const override { return m_mergedPromptIds; }
    void setRecentlyMergedIds(QSet<QString> categoryIds, QSet<QString> promptIds);
    void clearRecentlyMergedIds() { setRecentlyMergedIds({}, {}); }

    // Connecting. Every request names its reason for the log. A light
    // request leaves a healthy stream alone; a connect restarts a live
    // connection only when forced or failing; a deferred reconnect waits for
    // the client to go idle and coalesces with any other one pending.
    QCoro::Task<void> ensureConnected(QString reason, bool force = false);
    QCoro::Task<void> connectSyncIfAllowed(QString reason, bool force = false);
    QCoro::Task<void> connectOnce(QString reason);
    // True once the client is idle (now, or within the wait), false on time-out.
    QCoro::Task<bool> waitForSyncIdle();
    QCoro::Task<void> disconnectSync();

    // Set while local data is snapshotted, merged or discarded; connect
    // requests meanwhile are dropped.
    bool stagingBusy() const { return m_stagingBusy; }
    void setStagingBusy(bool busy) { m_stagingBusy = busy; }

    // Another account's local data waits for the user's choice (import or
    // discard); pendingLocalImportChanges announces each change.
    bool pendingLocalImport() const { return m_pendingLocalImport; }
    void setPendingLocalImport(bool pending);

    std::shared_ptr<UploadConnector> connector() const { return m_connector; }
    // The gate closed: the next connect makes a new connector.
    void dropConnector();
    SyncClient &client();
    const SyncStatus &currentStatus() const;

    void setSyncOptions(SyncOptions options) { m_options = options; }
    void setIdleWait(std::chrono::milliseconds wait) { m_idleWait = wait; }
    static constexpr std::chrono::milliseconds kIdleWait{30000};

signals:
    void pendingLocalImportChanges(bool pending);

private:
    SyncDatabase &m_database;
    PreferencesService &m_preferences;
    bool m_signedIn = false;
    bool m_syncAllowed = false;
    bool m_syncEnabled = false;
    QSet<QString> m_mergedCategoryIds;
    QSet<QString> m_mergedPromptIds;
    bool m_stagingBusy = false;
    bool m_pendingLocalImport = false;
    std::shared_ptr<UploadConnector> m_connector;
    std::unique_ptr<SyncClient> m_client;
    struct Deferred;
    std::shared_ptr<Deferred> m_deferred;
    SyncOptions m_options;
    std::chrono::milliseconds m_idleWait = kIdleWait;
};

// The name the sync client's side gives the same service.
using SyncService = PowerSyncService;
