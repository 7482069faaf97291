/*
 * Decides when the sync client connects, restarts or stops, and announces changes of sign-in, sync
 * permission and merged ids. A request enters at ensureConnected, which returns, goes straight to
 * connectSyncIfAllowed, or waits in connectOnce for the client to go idle and then ends there too.
 * The signed-in and sync-allowed flags gate every connect, and staging work blocks it. Requests
 * suspend at several points, so later steps read the connection status again instead of relying on
 * what the caller saw.
 */
#include "powersyncservice.h"

#include "account/backend.h"
#include "account/sessionservice.h"
#include "account/uploadconnector.h"
#include "core/asyncevent.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "data/promptpreferences.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"

#include <QTimer>

namespace {
const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }

// An established stream with no transfer running is active but not busy: connected alone gives
// isBusy false and isActive true.
bool isBusy(const SyncStatus &s) { return s.connecting || s.downloading || s.uploading; }
bool isActive(const SyncStatus &s) { return s.connected || isBusy(s); }
} // namespace

// Shared by one deferred reconnect and the requests that joined it. The error is stored before
// done is set, so each waiter that wakes can rethrow it.
struct PowerSyncService::Deferred {
    AsyncEvent done;
    std::exception_ptr error;
};

PowerSyncService::PowerSyncService(SyncDatabase &database, PreferencesService &preferences, QObject *parent)
    : StoreScope(parent), m_database(database), m_preferences(preferences)
{}

// Defined here, where SyncClient is a complete type, as the unique_ptr member needs for deletion.
PowerSyncService::~PowerSyncService() = default;

QString PowerSyncService::deviceId() const { return getOrCreateDeviceId(m_preferences); }

QString PowerSyncService::activeUserId() const { return getOrCreateActiveUserId(m_preferences); }

SyncClient &PowerSyncService::client()
{
    if (!m_client)
        m_client = std::make_unique<SyncClient>(m_database);
    return *m_client;
}

const SyncStatus &PowerSyncService::currentStatus() const { return m_database.connectionManager()->currentStatus(); }

void PowerSyncService::dropConnector() { m_connector.reset(); }

QCoro::Task<void> PowerSyncService::ensureConnected(QString reason, bool force)
{
    if (!syncFlagForUser())
        co_return;
    const SyncStatus status = currentStatus();
    const bool failing = status.anyError() != nullptr;
    if (isActive(status) && !failing && !force)
        co_return;
    // Reached when forced or failing. With connecting and an error set, for example, the request
    // waits for idle, while a connected, idle stream with an error goes on to the direct restart
    // below.
    if (isBusy(status)) {
        auto deferred = connectOnce(reason);
        co_await std::move(deferred);
        co_return;
    }
    // Passing failing on as force keeps the restart even if the error clears while the session is
    // being refreshed.
    auto connect = connectSyncIfAllowed(reason, force || failing);
    co_await std::move(connect);
}

QCoro::Task<void> PowerSyncService::connectSyncIfAllowed(QString reason, bool force)
{
    // The request is dropped, not queued, so a connection wanted after staging needs a new
    // request.
    if (m_stagingBusy)
        co_return;
    if (!syncFlagForUser()) {
        log().info(QStringLiteral("Skipping PowerSync connect: ")
                   + formatLogDetails({{QStringLiteral("reason"), reason},
                                       {QStringLiteral("configured"), isBackendInitialized()},
                                       {QStringLiteral("signedIn"), m_signedIn},
                                       {QStringLiteral("syncAllowed"), m_syncAllowed}}));
        co_return;
    }
    auto refresh = refreshSessionIfNeeded({false, true});
    const std::optional<AuthSession> session = co_await std::move(refresh);
    if (!session)
        co_return;
    // Reused across reconnects until dropConnector. The callback reads the flag at call time, so a
    // later sign-out is seen by the same connector.
    if (!m_connector)
        m_connector = std::make_shared<UploadConnector>([this] { return syncFlagForUser(); }, &m_preferences);
    const SyncStatus status = currentStatus();
    const bool failing = status.anyError() != nullptr;
    if (isActive(status) && !failing && !force)
        co_return;
    if (isActive(status)) {
        log().info(QStringLiteral("Restarting PowerSync connection: ") + formatLogDetails({{QStringLiteral("reason"), reason}}));
        auto stop = client().disconnect();
        co_await std::move(stop);
    }
    auto connect = client().connect(m_connector, m_options);
    co_await std::move(connect);
}

QCoro::Task<void> PowerSyncService::connectOnce(QString reason)
{
    // The local shared_ptr keeps the struct alive across the wait, since the owner resets
    // m_deferred before waking anyone.
    if (const std::shared_ptr<Deferred> pending = m_deferred) {
        // Coalesced: this later request's reason is dropped.
        co_await pending->done.wait();
        if (pending->error)
            std::rethrow_exception(pending->error);
        co_return;
    }
    auto deferred = std::make_shared<Deferred>();
    m_deferred = deferred;
    try {
        auto idle = waitForSyncIdle();
        const bool becameIdle = co_await std::move(idle);
        if (becameIdle) {
            // Forced, because a healthy connected stream counts as active even when idle and would
            // otherwise be left running.
            auto connect = connectSyncIfAllowed(reason, true);
            co_await std::move(connect);
        } else {
            log().info(QStringLiteral("Skipped deferred PowerSync reconnect because sync stayed busy: ")
                       + formatLogDetails({{QStringLiteral("reason"), reason}}));
        }
    } catch (...) {
        deferred->error = std::current_exception();
    }
    // Cleared before done is set, so a request made by a resumed waiter starts a new reconnect
    // rather than joining the finished one.
    if (m_deferred == deferred)
        m_deferred.reset();
    deferred->done.set();
    if (deferred->error)
        std::rethrow_exception(deferred->error);
}

QCoro::Task<bool> PowerSyncService::waitForSyncIdle()
{
    if (!isBusy(currentStatus()))
        co_return true;
    auto idle = std::make_shared<AsyncEvent>();
    auto result = std::make_shared<bool>(false);
    QTimer timeout;
    timeout.setSingleShot(true);
    const QMetaObject::Connection watch =
        QObject::connect(m_database.connectionManager(), &SyncConnectionManager::statusChanged, this,
                         [idle, result](const SyncStatus &s) {
                             // The first event decides: once the time-out has set idle, a late
                             // idle status can't turn the result to true.
                             if (!isBusy(s) && !idle->isSet()) {
                                 *result = true;
                                 idle->set();
                             }
                         });
    QObject::connect(&timeout, &QTimer::timeout, this, [idle] { idle->set(); });
    timeout.start(m_idleWait);
    co_await idle->wait();
    // The watch is bound to the service, not to this call, and would otherwise outlive it.
    QObject::disconnect(watch);
    co_return *result;
}

QCoro::Task<void> PowerSyncService::disconnectSync()
{
    // Tests m_client directly, as client() would create one just to stop it.
    if (!m_client)
        co_return;
    auto stop = m_client->disconnect();
    co_await std::move(stop);
}

void PowerSyncService::setSignedIn(bool signedIn)
{
    m_signedIn = signedIn;
    // Listeners already see the new value through syncFlagForUser, but syncEnabledChanges follows
    // only after this signal.
    emit signedInChanges(signedIn);
    updateSyncEnabled();
}

void PowerSyncService::setSyncAllowed(bool allowed)
{
    m_syncAllowed = allowed;
    updateSyncEnabled();
}

void PowerSyncService::setPendingLocalImport(bool pending)
{
    if (pending == m_pendingLocalImport)
        return;
    m_pendingLocalImport = pending;
    emit pendingLocalImportChanges(pending);
}

void PowerSyncService::updateSyncEnabled()
{
    const bool enabled = syncFlagForUser();
    // m_syncEnabled holds the last announced value. Signing in while sync is not allowed leaves it
    // false and silent; allowing sync then emits true once.
    if (enabled == m_syncEnabled)
        return;
    m_syncEnabled = enabled;
    logging::logger(QStringLiteral("PowerSyncService"))
        .info(QStringLiteral("Sync enabled changed: ")
              + formatLogDetails({{QStringLiteral("enabled"), enabled},
                                  {QStringLiteral("signedIn"), m_signedIn},
                                  {QStringLiteral("syncAllowed"), m_syncAllowed}}));
    emit syncEnabledChanges(enabled);
}

void PowerSyncService::setRecentlyMergedIds(QSet<QString> categoryIds, QSet<QString> promptIds)
{
    if (categoryIds == m_mergedCategoryIds && promptIds == m_mergedPromptIds)
        return;
    m_mergedCategoryIds = std::move(categoryIds);
    m_mergedPromptIds = std::move(promptIds);
    emit recentlyMergedIdsChanged();
}
