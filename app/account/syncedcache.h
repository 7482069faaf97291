#pragma once
// Emptying the synced part of the local database when this device leaves
// sync: the client is disconnected, the sync core clears its tables (the
// upload queue with them), the published status starts over and the sync
// switch is computed again. The log line records how many uploads were still
// queued, because the wipe does not send them first.

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class PowerSyncService;

QCoro::Task<void> clearSyncedCache(PowerSyncService &service, QString reason);
// Leaves the cache alone (and logs so) while sync is on for the user.
QCoro::Task<void> clearSyncedCacheUnlessSyncing(PowerSyncService &service, QString reason);
