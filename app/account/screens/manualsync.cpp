#include "manualsync.h"

#include "account/powersyncservice.h"
#include "core/asyncevent.h"
#include "core/log.h"
#include "sync/syncsettled.h"
#include "sync/syncconnectionmanager.h"
#include "sync/syncdatabase.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace {
const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }

struct Outcome {
    AsyncEvent done;
    // The old connection has gone since the request (the status was not
    // connected, or connecting), so a settled status is the new one's.
    bool reconnected = false;
    std::optional<SyncStatus> settled;
};
bool leftConnection(const SyncStatus &s) { return !s.connected || s.connecting; }
} // namespace

QCoro::Task<bool> runManualSync(PowerSyncService *service, std::chrono::milliseconds wait)
{
    if (!service || !service->syncFlagForUser())
        co_return false;
    auto outcome = std::make_shared<Outcome>();
    QPointer<SyncConnectionManager> manager = service->database().connectionManager();
    outcome->reconnected = leftConnection(manager->currentStatus());
    // Watching starts before the request, so that no status it causes is
    // missed. The old connection may still publish a settled status while it
    // winds down (its last checkpoint); that one says nothing about this sync.
    const QMetaObject::Connection watch =
        QObject::connect(manager, &SyncConnectionManager::statusChanged, service, [outcome](const SyncStatus &s) {
            if (outcome->done.isSet())
                return;
            if (leftConnection(s))
                outcome->reconnected = true;
            if (outcome->reconnected && isSyncSettled(s)) {
                outcome->settled = s;
                outcome->done.set();
            }
        });
    try {
        auto reconnect = service->connectSyncIfAllowed(QStringLiteral("manual sync"), true);
        co_await std::move(reconnect);
    } catch (...) {
        QObject::disconnect(watch);
        throw;
    }
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [outcome] { outcome->done.set(); });
    timeout.start(wait);
    co_await outcome->done.wait();
    QObject::disconnect(watch);
    if (!outcome->settled) {
        log().info(QStringLiteral("Timed out waiting for sync connection to become idle after reconnect"));
        co_return false;
    }
    if (const ErrorRef error = outcome->settled->anyError()) {
        log().warning(QStringLiteral("Sync completed with an error"), error->toString());
        co_return false;
    }
    co_return true;
}
