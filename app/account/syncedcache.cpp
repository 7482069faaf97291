/*
 * Wipes the synced tables in steps that build on each other: the queue is measured before it is
 * lost, the client stops before the tables are cleared, and the status and connector are reset
 * only after the clear has gone through.
 */
#include "syncedcache.h"

#include "account/powersyncservice.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "sync/syncdatabase.h"

#include <optional>

namespace {
const logging::Logger &log()
{
    return logging::logger(QStringLiteral("PowerSyncService"));
}
} // namespace

QCoro::Task<void> clearSyncedCache(PowerSyncService &service, QString reason)
{
    std::optional<UploadQueueStats> stats;
    // The figures only feed the log line, so a failure to read them is logged and the wipe goes on
    // without them.
    try {
        stats = service.database().uploadQueueStats();
    } catch (...) {
        log().warning(QStringLiteral("Failed to inspect PowerSync upload queue before cache clear"),
                      describeCurrentException());
    }
    OrderedMap details{{QStringLiteral("reason"), reason}};
    if (stats) {
        details.insert(QStringLiteral("pendingCrud"), stats->count);
        details.insert(QStringLiteral("pendingCrudBytes"), stats->size);
    }
    log().info(QStringLiteral("Clearing PowerSync synced cache: ") + formatLogDetails(details));
    auto stop = service.disconnectSync();
    co_await std::move(stop);
    // If this transaction throws, the error reaches the caller with sync already disconnected but
    // the published status, the connector and the switch not yet touched.
    auto clear = service.database().pool().writeTransaction(
        [](SqliteConnection &c) { c.query(QStringLiteral("select powersync_clear(?)"), {0}); });
    co_await std::move(clear);
    SyncStatus cleared;
    cleared.hasSynced = false;
    service.database().connectionManager()->setSyncStatus(cleared);
    service.dropConnector();
    service.updateSyncEnabled();
}

QCoro::Task<void> clearSyncedCacheUnlessSyncing(PowerSyncService &service, QString reason)
{
    if (service.syncFlagForUser()) {
        log().info(QStringLiteral("Skipped clearing synced cache because sync is enabled: ")
                   + formatLogDetails({{QStringLiteral("reason"), reason}}));
        co_return;
    }
    auto clear = clearSyncedCache(service, reason);
    co_await std::move(clear);
}
