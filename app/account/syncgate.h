#pragma once
// The sync gate: whether the signed-in user's library is synced. Opening it
// first hands the device's local data to the account-switch handling
// (accountswitch.h) and only then lets the sync client connect; closing it
// copies the user's synced library into the local tables and disconnects.
//
// `SyncGateNotifier` is what the screens watch instead of the sync service:
// a small `SyncGateState` (sync on, configured, signed in, the sync status).
// It applies the gate on every sign-in and sign-out the auth listener
// reports, one run after another, and once when it is built ("init").

#include "sync/syncstatus.h"

#include <QObject>
#include <QPointer>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <memory>
#include <optional>

class AsyncEvent;
class PowerSyncService;

struct SyncGateState {
    bool syncEnabled = false;
    // The backend is set up; always so in this build.
    bool configured = true;
    bool signedIn = false;
    SyncStatus status;

    SyncGateState copyWith(std::optional<bool> syncEnabled = std::nullopt,
                           std::optional<bool> configured = std::nullopt, std::optional<bool> signedIn = std::nullopt,
                           std::optional<SyncStatus> status = std::nullopt) const;
};

// Opens or closes the gate on the service; completes when its steps are done.
QCoro::Task<void> setSyncGateOpen(PowerSyncService &service, bool open);
// Asks the service to connect when the gate allows it ("connect if possible").
QCoro::Task<void> connectSyncIfPossible(PowerSyncService &service);

class SyncGateNotifier : public QObject {
    Q_OBJECT
public:
    // Subscribes to the service and queues the "init" run.
    explicit SyncGateNotifier(PowerSyncService &service, QObject *parent = nullptr);
    ~SyncGateNotifier() override;

    const SyncGateState &state() const { return m_state; }
    PowerSyncService *service() const { return m_service; }

    // Queues one gate run behind the previous one; runs never overlap and
    // start in the order asked.
    void applySyncGate(QString reason);
    // One run of the gate; publishes the new state when done.
    QCoro::Task<void> runSyncGate(QString reason);
    // Resolves once every run queued so far has ended.
    QCoro::Task<void> idle();

signals:
    void stateChanged();

private:
    QCoro::Task<void> runInTurn(std::shared_ptr<AsyncEvent> previous, std::shared_ptr<AsyncEvent> mine, QString reason);
    void publish(SyncGateState state);
    SyncGateState currentState() const;

    QPointer<PowerSyncService> m_service;
    SyncGateState m_state;
    std::shared_ptr<AsyncEvent> m_tail;
};
