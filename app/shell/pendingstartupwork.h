#pragma once
// The process-wide gate that stays open while the first-run pages run: work
// that must not interrupt them (shared text, the offer to merge local data)
// waits on it. Main thread only.

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

// Opens a new gate when none is open (a completed one counts as none).
void resetPendingCompleter();
// Completes the open gate; nothing otherwise.
void completePendingStartupWork();
bool isPendingStartupWorkOpen();
// Returns at once without an open gate, else when it completes.
QCoro::Task<void> awaitPendingStartupWork();
