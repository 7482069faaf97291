#pragma once
// Follows sign-in, sign-out and token refresh for the sync service, and the
// app's return to the foreground, network changes and desktop wake. A
// sign-out, or a sign-in of another account, first copies the library of
// the account that leaves into the local tables; then the sync service's
// signed-in notice lets the sync gate (account/syncgate.h) run. Auth
// events are handled strictly one after another: a sign-out that arrives
// while a sign-in is still being handled waits for it, so the app never ends
// signed out with an account recorded as the active user.

#include <QObject>
#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <functional>
#include <memory>

class AsyncEvent;
class ConnectivityWatch;
class AuthClient;
class PowerSyncService;
enum class AuthEvent;

class AuthListener : public QObject {
    Q_OBJECT
public:
    AuthListener(PowerSyncService &service, AuthClient *auth, QObject *parent = nullptr);
    ~AuthListener() override;

    // The desktop's termination: the sync client disconnected, then the host
    // asked to end the process. Without one "terminate_app" disconnects only.
    using TerminationHandler = std::function<QCoro::Task<void>()>;
    void setTerminationHandler(TerminationHandler handler) { m_terminate = std::move(handler); }
    // Replaces the network's watch before the watchers are attached (tests, other platforms).
    void setConnectivityWatch(std::unique_ptr<ConnectivityWatch> watch);

    // Lifecycle and (where the desktop reports them: logind's sleep signal on
    // Linux) power events; connectivity from the first sign-in on, since only
    // a signed-in user's sync reconnects when the network comes back (the
    // network backends Qt loads to tell it cost a few MB of libraries).
    void attachServiceWatchers();
    // Handles the session at hand, then follows the auth client's events.
    QCoro::Task<void> listenToAuth();
    // "woke_up", "sleep" or "terminate_app".
    QCoro::Task<void> handleDesktopPowerEvent(QString event);

    QCoro::Task<void> handleSignedIn(QString reason);
    QCoro::Task<void> handleSignedOut();
    // Empties the synced tables (and the upload queue with them).
    QCoro::Task<void> clearSyncedCache(QString reason);

    // Resolves once every event received so far has been handled.
    QCoro::Task<void> idle();

private:
    void followConnectivity();
    void enqueue(AuthEvent event);
    QCoro::Task<void> handle(AuthEvent event);
    QCoro::Task<void> handleInTurn(std::shared_ptr<AsyncEvent> previous, std::shared_ptr<AsyncEvent> mine,
                                   AuthEvent event);
    // Copies the account's synced library into the local tables; a failure
    // is logged (the message followed by the user id) and handling goes on.
    QCoro::Task<void> snapshotLocalData(QString userId, QString failure);
    QCoro::Task<void> stageQueuedRows(QString userId);

    PowerSyncService &m_service;
    AuthClient *m_auth;
    struct Chain;
    std::shared_ptr<Chain> m_chain;
    TerminationHandler m_terminate;
    std::unique_ptr<ConnectivityWatch> m_connectivity;
    bool m_watching = false;
    bool m_powerEvents = false;
    bool m_followingConnectivity = false;
    bool m_online = true;
};
