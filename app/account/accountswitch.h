#pragma once
// What becomes of the device's local data when the sync gate opens for a
// signed-in account, before the sync client connects:
// - a copy of an account's library that nobody changed since it was taken
//   is thrown away;
// - rows of the account that was signed in last go back into it, keeping
//   their ids;
// - rows made before the first sign-in on this device are imported;
// - rows of another account are set aside (`pendingLocalImport`) until the
//   user chooses to import them into the new account or to discard them.
// Also: emptying the upload queue when the account changes.

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

class PowerSyncService;

// True lets the gate open and sync start; false keeps it closed (the local
// data could not be merged and stays where it is).
QCoro::Task<bool> handleAccountSwitchOnGateOpen(PowerSyncService &service);
// Empties the upload queue: the previous account's queued changes cannot go
// to the next one. Callers copy that account's library into the local
// tables first, so its edits stay on the device.
QCoro::Task<void> clearPendingUploadsOnUserSwitch(PowerSyncService &service, QString fromUserId, QString toUserId);
// The user's two answers to the offer of another account's local data.
QCoro::Task<void> importPendingLocalData(PowerSyncService &service);
QCoro::Task<void> discardPendingLocalData(PowerSyncService &service);
