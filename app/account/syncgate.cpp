/*
 * Opens or closes sync to follow the auth session. Session changes reach SyncGateNotifier as
 * signals, and each queues a run that starts only when the run before it has ended. A run passes
 * the current session state to setSyncGateOpen, which deals with local data before sync is allowed
 * or stopped, and then publishes a fresh state to listeners.
 */
#include "syncgate.h"

#include "account/accountswitch.h"
#include "account/localstaging.h"
#include "account/powersyncservice.h"
#include "account/sessionservice.h"
#include "account/useridentity.h"
#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/privacy.h"
#include "data/promptpreferences.h"
#include "sync/syncconnectionmanager.h"
#include "sync/syncdatabase.h"

namespace {
const logging::Logger &serviceLog() { return logging::logger(QStringLiteral("PowerSyncService")); }
const logging::Logger &providerLog() { return logging::logger(QStringLiteral("SyncProvider")); }

// Empty when nobody is signed in. Two empty ids compare equal, which is why the check after the
// account switch asks for a session as well as for the same id.
QString signedInUserId()
{
    const auto user = currentAuthUser();
    return user ? user->id : QString();
}
} // namespace

// An absent argument keeps the present value: copyWith(false, std::nullopt, true) changes
// syncEnabled and signedIn and leaves configured and status as they were.
SyncGateState SyncGateState::copyWith(std::optional<bool> syncEnabled, std::optional<bool> configured,
                                      std::optional<bool> signedIn, std::optional<SyncStatus> status) const
{
    SyncGateState next = *this;
    if (syncEnabled)
        next.syncEnabled = *syncEnabled;
    if (configured)
        next.configured = *configured;
    if (signedIn)
        next.signedIn = *signedIn;
    if (status)
        next.status = std::move(*status);
    return next;
}

QCoro::Task<void> connectSyncIfPossible(PowerSyncService &service)
{
    auto connect = service.connectSyncIfAllowed(QStringLiteral("connect if possible"));
    co_await std::move(connect);
}

QCoro::Task<void> setSyncGateOpen(PowerSyncService &service, bool open)
{
    if (open) {
        // Local data is handled only on the way from closed to open; a gate that is already open
        // goes straight to connecting.
        if (!service.syncAllowed()) {
            const QString userId = signedInUserId();
            serviceLog().info(QStringLiteral("Sync gate opened: ")
                              + formatLogDetails({{QStringLiteral("userId"), maskId(userId)}}));
            auto handling = handleAccountSwitchOnGateOpen(service);
            const bool handled = co_await std::move(handling);
            // A sign-out or another sign-in may have come in while the local
            // data was being handled; the gate is then for nobody.
            const bool sameSession = hasAuthSession() && signedInUserId() == userId;
            if (!handled || !sameSession) {
                serviceLog().warning(QStringLiteral("Opening the sync gate was blocked before sync was enabled: ")
                                     + formatLogDetails({{QStringLiteral("userId"), maskId(userId)},
                                                         {QStringLiteral("localDataHandled"), handled},
                                                         {QStringLiteral("sameSession"), sameSession}}));
                // The gate is still closed here, since setSyncAllowed(true) has not been reached,
                // so a later run goes through the account switch again.
                service.updateSyncEnabled();
                co_return;
            }
            service.setSyncAllowed(true);
        }
        auto connect = connectSyncIfPossible(service);
        co_await std::move(connect);
        co_return;
    }
    // Closing a closed gate does nothing, so repeated runs without a session neither snapshot nor
    // disconnect again.
    if (!service.syncAllowed())
        co_return;
    PreferencesService &prefs = service.preferences();
    const QString userId = getOrCreateActiveUserId(prefs);
    // The snapshot needs a session and an active id that is not the device's own; otherwise the
    // close goes on without one.
    if (hasAuthSession() && !userId.isEmpty() && userId != service.deviceId()) {
        service.setStagingBusy(true);
        // A failed snapshot is logged and does not stop the close. Catching it here also makes
        // sure the busy flag is taken back on both paths.
        try {
            auto snapshot = staging::snapshotLocalStaging(service.database(), prefs, userId);
            co_await std::move(snapshot);
        } catch (...) {
            serviceLog().warning(QStringLiteral("Failed to snapshot local data while closing the sync gate for ")
                                     + maskId(userId),
                                 describeCurrentException());
        }
        service.setStagingBusy(false);
    }
    // Set before the disconnect is awaited, so code that runs during the wait already finds sync
    // disallowed, and the switch is computed from the closed gate.
    service.setSyncAllowed(false);
    serviceLog().info(QStringLiteral("Sync gate closed: ")
                      + formatLogDetails({{QStringLiteral("userId"), maskId(userId)}}));
    service.updateSyncEnabled();
    auto stop = service.disconnectSync();
    co_await std::move(stop);
    service.dropConnector();
}

// The state is filled in before the signals are connected, because the handlers build on m_state
// through copyWith. The first run is queued last, when its changes can already be heard.
SyncGateNotifier::SyncGateNotifier(PowerSyncService &service, QObject *parent) : QObject(parent), m_service(&service)
{
    m_state = currentState();
    connect(service.database().connectionManager(), &SyncConnectionManager::statusChanged, this,
            [this](const SyncStatus &status) {
                publish(m_state.copyWith(std::nullopt, std::nullopt, std::nullopt, status));
            });
    connect(&service, &PowerSyncService::signedInChanges, this, [this](bool signedIn) {
        applySyncGate(signedIn ? QStringLiteral("signed in") : QStringLiteral("signed out"));
        // The run just queued publishes the real switch when it ends.
        publish(m_state.copyWith(false, std::nullopt, signedIn));
    });
    connect(&service, &PowerSyncService::syncEnabledChanges, this, [this](bool enabled) {
        if (!m_service)
            return;
        publish(m_state.copyWith(enabled, std::nullopt, m_service->hasAuthSession(), m_service->currentStatus()));
    });
    applySyncGate(QStringLiteral("init"));
}

SyncGateNotifier::~SyncGateNotifier() = default;

SyncGateState SyncGateNotifier::currentState() const
{
    SyncGateState state;
    if (m_service) {
        state.syncEnabled = m_service->syncFlagForUser();
        state.signedIn = m_service->hasAuthSession();
        state.status = m_service->currentStatus();
    }
    return state;
}

void SyncGateNotifier::publish(SyncGateState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

// Runs form a chain of events. For three quick calls, the first has no predecessor, the second
// waits for the first's event and the third for the second's. m_tail is replaced before the task
// starts, so a call made meanwhile lines up behind this one.
void SyncGateNotifier::applySyncGate(QString reason)
{
    auto previous = m_tail;
    auto mine = std::make_shared<AsyncEvent>();
    m_tail = mine;
    detachTask(QStringLiteral("SyncProvider.applySyncGate"),
               runInTurn(std::move(previous), std::move(mine), std::move(reason)));
}

QCoro::Task<void> SyncGateNotifier::runInTurn(std::shared_ptr<AsyncEvent> previous, std::shared_ptr<AsyncEvent> mine,
                                              QString reason)
{
    if (previous)
        co_await previous->wait();
    // Nothing may escape before mine is set: the next run and idle() wait on that event and would
    // hang without it.
    try {
        auto run = runSyncGate(std::move(reason));
        co_await std::move(run);
    } catch (...) {
        providerLog().warning(QStringLiteral("Failed to apply sync gate"), describeCurrentException());
    }
    mine->set();
}

QCoro::Task<void> SyncGateNotifier::idle()
{
    // Runs queued while waiting join the chain; wait for the newest.
    while (true) {
        // The local copy keeps the event alive while a new call replaces m_tail.
        const std::shared_ptr<AsyncEvent> tail = m_tail;
        if (!tail || tail->isSet())
            co_return;
        co_await tail->wait();
    }
}

QCoro::Task<void> SyncGateNotifier::runSyncGate(QString reason)
{
    if (!m_service)
        co_return;
    // Read when the run's turn comes, not when it was queued: after a quick sign-in and sign-out,
    // a run queued by the sign-in can already find no session and close the gate.
    const bool signedIn = hasAuthSession();
    const bool canSync = signedIn;
    providerLog().info(QStringLiteral("Applying sync gate: ")
                       + formatLogDetails({{QStringLiteral("reason"), reason},
                                           {QStringLiteral("configured"), true},
                                           {QStringLiteral("signedIn"), signedIn},
                                           {QStringLiteral("canSync"), canSync}}));
    auto gate = setSyncGateOpen(*m_service, canSync);
    co_await std::move(gate);
    // Checked again because the service may have gone while the gate was being awaited.
    if (!m_service)
        co_return;
    // The values are read afresh after the gate, so a blocked opening publishes the switch as it
    // really stands.
    publish(SyncGateState{m_service->syncFlagForUser(), true, m_service->hasAuthSession(), m_service->currentStatus()});
}
