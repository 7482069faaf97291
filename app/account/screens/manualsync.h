#pragma once
// The sync the user asks for: a forced reconnect, then a wait until the
// client is connected and idle or reports an error. The status on show when
// the user asks is the old connection's, and its "idle" says nothing about
// this sync: only a settled status after the old connection has gone (a
// status not connected, or connecting) answers it.

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#include <chrono>
#endif

class PowerSyncService;

inline constexpr std::chrono::milliseconds kManualSyncWait{15000};

// True when the sync settled without an error; false when sync is off for
// the user, the sync reported an error, or nothing settled in time.
QCoro::Task<bool> runManualSync(PowerSyncService *service, std::chrono::milliseconds wait = kManualSyncWait);
