/*
 * Turns auth events, app activation, power events and network changes into calls on one sync
 * service. listenToAuth deals with the session at hand first and only then connects to the auth
 * client; from there enqueue chains the handlings through m_chain, each waiting for the one
 * before. attachServiceWatchers has to run before the first sign-in for the network to be followed
 * from then on, because followConnectivity does nothing until m_watching is set. When the account
 * changes, the old library is copied, sync is switched off, the synced data is cleared, and the
 * new user is recorded last.
 */
#include "authlistener.h"

#include "account/accountswitch.h"
#include "account/authclient.h"
#include "account/localstaging.h"
#include "account/powersyncservice.h"
#include "account/sessionservice.h"
#include "account/syncedcache.h"
#include "account/syncgate.h"
#include "account/uploadconnector.h"
#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/preferencesservice.h"
#include "core/privacy.h"
#include "data/promptpreferences.h"
#include "data/stagedrows.h"
#include "root/connectivitywatch.h"
#include "root/logindsleepwatch.h"
#include "root/startupsanity.h"
#include "sync/sqliteconnection.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace {
const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }
} // namespace

struct AuthListener::Chain {
    std::shared_ptr<AsyncEvent> tail; // set when the last queued handling ends
};

AuthListener::AuthListener(PowerSyncService &service, AuthClient *auth, QObject *parent)
    : QObject(parent), m_service(service), m_auth(auth), m_chain(std::make_shared<Chain>())
{}

AuthListener::~AuthListener() = default;

void AuthListener::setConnectivityWatch(std::unique_ptr<ConnectivityWatch> watch)
{
    // Once the watchers are attached a new watch is ignored: the current one may already be
    // connected, and replacing it would destroy it along with that connection.
    if (!m_watching)
        m_connectivity = std::move(watch);
}

void AuthListener::attachServiceWatchers()
{
    if (m_watching)
        return;
    m_watching = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Runs on each change to the active state, not just the first. Unlike a desktop wake,
            // it does not pass true as the second argument.
            if (state == Qt::ApplicationActive)
                detachTask(QStringLiteral("AuthListener.appResumed"),
                           m_service.ensureConnected(QStringLiteral("app resumed")));
        });
    }
#ifdef Q_OS_LINUX
    if (!m_powerEvents) {
        m_powerEvents = true;
        auto *sleep = new LogindSleepWatch(QDBusConnection::systemBus(), this);
        connect(sleep, &LogindSleepWatch::powerEvent, this, [this](const QString &event) {
            detachTask(QStringLiteral("AuthListener.powerEvent"), handleDesktopPowerEvent(event));
        });
    }
#endif
}

void AuthListener::followConnectivity()
{
    // Called on each sign-in; the flag keeps a second sign-in from adding a second connection,
    // which would start two reconnects for one change.
    if (!m_watching || m_followingConnectivity)
        return;
    m_followingConnectivity = true;
    // Without a reachability backend the app counts as online.
    if (!m_connectivity)
        m_connectivity = std::make_unique<NetworkConnectivityWatch>();
    // The starting state is read before the signal is connected, so the first change is compared
    // with a real value. Starting offline, a signal of true reconnects; a repeated true finds
    // m_online already true and does nothing.
    m_online = m_connectivity->online();
    connect(m_connectivity.get(), &ConnectivityWatch::onlineChanged, this, [this](bool online) {
        if (online && !m_online)
            detachTask(QStringLiteral("AuthListener.backOnline"), connectSyncIfPossible(m_service));
        m_online = online;
    });
}

QCoro::Task<void> AuthListener::handleDesktopPowerEvent(QString event)
{
    // The names are matched exactly, and any other event ends without effect.
    if (event == QLatin1String("woke_up")) {
        log().info(QStringLiteral("Desktop wake detected; forcing PowerSync reconnect"));
        auto e = m_service.ensureConnected(QStringLiteral("desktop wake"), true);
        co_await std::move(e);
    } else if (event == QLatin1String("sleep")) {
        log().info(QStringLiteral("Desktop sleep detected"));
    } else if (event == QLatin1String("terminate_app")) {
        // With a handler set, disconnectSync is not called here, so the handler has to stop the
        // sync itself.
        if (m_terminate) {
            auto ending = m_terminate();
            co_await std::move(ending);
        } else {
            auto d = m_service.disconnectSync();
            co_await std::move(d);
        }
    }
}

QCoro::Task<void> AuthListener::listenToAuth()
{
    startupSanity(QStringLiteral("powersync.listenToAuth"), currentBackendSnapshot());
    try {
        auto refresh = refreshSessionIfNeeded({false, true});
        co_await std::move(refresh);
    } catch (const std::exception &e) {
        // Offline at start-up: the kept session stands.
        log().warning(QStringLiteral("Session check at start-up failed"), QString::fromUtf8(e.what()));
    }
    // This first handling runs outside the chain. The auth signal is connected only at the end of
    // the method, so no queued event can overlap with it, and idle does not wait for it.
    if (hasAuthSession()) {
        auto in = handleSignedIn(QStringLiteral("initial session"));
        co_await std::move(in);
        // handleSignedIn does not set this flag, so its callers do, and only after it has ended:
        // by then the old account's data has been dealt with and the new user recorded.
        m_service.setSignedIn(true);
    } else {
        m_service.setSignedIn(false);
    }
    m_service.updateSyncEnabled();
    if (m_auth)
        connect(m_auth, &AuthClient::authStateChanged, this, &AuthListener::enqueue);
}

void AuthListener::enqueue(AuthEvent event)
{
    // Each handling starts when the one before it has ended.
    auto previous = m_chain->tail;
    auto mine = std::make_shared<AsyncEvent>();
    // The tail is replaced before the task starts, so an event that arrives meanwhile waits for
    // this one. For events A, B and C in a row, A has nothing to wait for, B waits for A and C
    // waits for B.
    m_chain->tail = mine;
    detachTask(QStringLiteral("AuthListener.event"), handleInTurn(std::move(previous), std::move(mine), event));
}

QCoro::Task<void> AuthListener::handleInTurn(std::shared_ptr<AsyncEvent> previous, std::shared_ptr<AsyncEvent> mine,
                                             AuthEvent event)
{
    if (previous)
        co_await previous->wait();
    try {
        auto h = handle(event);
        co_await std::move(h);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("Auth event handling failed"), QString::fromUtf8(e.what()));
    }
    // Reached after a failure caught above too; otherwise the next event and idle would wait
    // forever.
    mine->set();
}

QCoro::Task<void> AuthListener::idle()
{
    // The local copy keeps the event alive when enqueue replaces the tail during the wait. Events
    // queued after this call are not waited for.
    if (const std::shared_ptr<AsyncEvent> tail = m_chain->tail)
        co_await tail->wait();
}

QCoro::Task<void> AuthListener::handle(AuthEvent event)
{
    switch (event) {
    case AuthEvent::signedIn: {
        auto in = handleSignedIn(QStringLiteral("auth event"));
        co_await std::move(in);
        m_service.setSignedIn(true);
        m_service.updateSyncEnabled();
        break;
    }
    case AuthEvent::signedOut: {
        // Unlike handleSignedIn, this sets the signed-in flag and updates the sync state itself,
        // so nothing follows it here.
        auto out = handleSignedOut();
        co_await std::move(out);
        break;
    }
    case AuthEvent::tokenRefreshed:
        if (m_service.syncFlagForUser()) {
            // A connector need not exist yet. When there is one, its fetch ends before the connect
            // is tried; without one the connect is tried straight away.
            if (auto connector = m_service.connector()) {
                auto fetch = connector->sharedCachedFetch();
                co_await std::move(fetch);
            }
            auto once = m_service.connectOnce(QStringLiteral("token refreshed"));
            co_await std::move(once);
        }
        break;
    default:
        break;
    }
}

QCoro::Task<void> AuthListener::snapshotLocalData(QString userId, QString failure)
{
    m_service.setStagingBusy(true);
    try {
        auto snapshot = staging::snapshotLocalStaging(m_service.database(), m_service.preferences(), userId);
        co_await std::move(snapshot);
    } catch (...) {
        log().warning(failure + maskId(userId), describeCurrentException());
    }
    // The catch above lets no exception through, so the busy flag is also taken back after a
    // failed copy.
    m_service.setStagingBusy(false);
}

// The local tables hold another account's data awaiting the user's choice,
// so the leaving account's library is not copied over them; only its rows
// with edits still queued for upload join them. They count as changed, so
// the offer that follows covers them, and the queue can be emptied.
QCoro::Task<void> AuthListener::stageQueuedRows(QString userId)
{
    const QString deviceId = m_service.deviceId();
    try {
        // The queued ids and their rows are read in one write transaction, so the queue cannot
        // change between the two steps. The ids are captured by value and do not depend on this
        // coroutine's variables.
        auto copy = m_service.database().pool().writeTransaction([userId, deviceId](SqliteConnection &tx) {
            const staging::QueuedUploadIds queued = staging::queuedUploadIds(tx);
            db::replaceLocalRowsFromSynced(tx, db::TableShape::Categories, userId, deviceId, queued.categoryIds);
            db::replaceLocalRowsFromSynced(tx, db::TableShape::Prompts, userId, deviceId, queued.promptIds);
            if (!queued.categoryIds.isEmpty() || !queued.promptIds.isEmpty())
                log().warning(QStringLiteral("Staged rows with queued uploads beside a pending local import: ")
                              + formatLogDetails({{QStringLiteral("fromUserId"), maskId(userId)},
                                                  {QStringLiteral("categories"), queued.categoryIds.size()},
                                                  {QStringLiteral("prompts"), queued.promptIds.size()}}));
        });
        co_await std::move(copy);
    } catch (...) {
        log().warning(QStringLiteral("Failed to stage queued rows before auth user switch from ") + maskId(userId),
                      describeCurrentException());
    }
}

QCoro::Task<void> AuthListener::handleSignedIn(QString reason)
{
    const auto user = m_auth ? m_auth->currentUser() : std::nullopt;
    const QString uid = user ? user->id : QString();
    // Without a client, a user or an id, nothing is recorded or cleared.
    if (uid.isEmpty())
        co_return;
    followConnectivity();
    PreferencesService &prefs = m_service.preferences();
    const QString previous = staging::lastSignedInUserId(prefs);
    // An empty previous id is a first sign-in and an equal one is the same account coming back;
    // both skip the switch and keep the synced tables. Only a change such as A to B goes through
    // it.
    if (!previous.isEmpty() && previous != uid) {
        const QString active = getOrCreateActiveUserId(prefs);
        // The previous account's library, with any edits still queued for
        // upload, goes to the local tables before the synced ones are cleared.
        if (m_service.syncAllowed() && !m_service.pendingLocalImport() && !active.isEmpty()
            && active != m_service.deviceId()) {
            auto snapshot = snapshotLocalData(
                active, QStringLiteral("Failed to snapshot local data before auth user switch from "));
            co_await std::move(snapshot);
        } else if (m_service.pendingLocalImport()) {
            log().info(QStringLiteral("Preserving pending local import during auth user switch: ")
                       + formatLogDetails({{QStringLiteral("fromUserId"), maskId(previous)},
                                           {QStringLiteral("toUserId"), maskId(uid)}}));
            if (m_service.syncAllowed() && !active.isEmpty() && active != m_service.deviceId()) {
                auto keep = stageQueuedRows(active);
                co_await std::move(keep);
            }
        }
        // Switched off only now, because both branches above read syncAllowed to learn whether the
        // leaving account was allowed to sync. It still comes before the queue and the synced
        // tables are cleared.
        m_service.setSyncAllowed(false);
        m_service.updateSyncEnabled();
        auto uploads = clearPendingUploadsOnUserSwitch(m_service, previous, uid);
        co_await std::move(uploads);
        auto clear = clearSyncedCache(QStringLiteral("auth user switch"));
        co_await std::move(clear);
    }
    // Recorded after the switch work: if the clearing throws, this line is not reached and the new
    // account is not saved as active.
    staging::saveActiveUserId(prefs, uid);
    log().info(QStringLiteral("Auth signed in: ")
               + formatLogDetails({{QStringLiteral("reason"), reason},
                                   {QStringLiteral("userId"), maskId(uid)},
                                   {QStringLiteral("syncAllowed"), m_service.syncAllowed()}}));
}

QCoro::Task<void> AuthListener::handleSignedOut()
{
    // These values are read before the flags are reset below, since the choice between copying and
    // preserving depends on the state before the sign-out.
    const bool wasSyncAllowed = m_service.syncAllowed();
    const bool pendingImport = m_service.pendingLocalImport();
    const QString previous = getOrCreateActiveUserId(m_service.preferences());
    m_service.setSyncAllowed(false);
    m_service.updateSyncEnabled();
    // The copy replaces local data, so it is left out while an import is pending. It is also left
    // out when the active id is the device's own, as there is then no account library to copy.
    if (wasSyncAllowed && !pendingImport && !previous.isEmpty() && previous != m_service.deviceId()) {
        auto snapshot = snapshotLocalData(previous, QStringLiteral("Failed to snapshot local data for "));
        co_await std::move(snapshot);
    } else if (pendingImport) {
        log().info(QStringLiteral("Preserving pending local import on sign out without replacing local staging: ")
                   + formatLogDetails({{QStringLiteral("previousUserId"), maskId(previous)},
                                       {QStringLiteral("wasSyncAllowed"), wasSyncAllowed}}));
    }
    // Reset only after the branch above has used the earlier value; the local rows themselves are
    // not touched here.
    m_service.setPendingLocalImport(false);
    m_service.setSignedIn(false);
    m_service.updateSyncEnabled();
    // Edits still waiting for upload stay queued with the synced cache: the
    // same account's next sign-in sends them; clearing would lose them.
    const qint64 pending = m_service.database().uploadQueueStats().count;
    // With 0 edits queued the cache is cleared; with 3, the client is only disconnected and both
    // rows and queue stay.
    if (pending == 0) {
        auto clear = clearSyncedCache(QStringLiteral("signed out"));
        co_await std::move(clear);
    } else {
        auto stop = m_service.disconnectSync();
        co_await std::move(stop);
        m_service.dropConnector();
        log().warning(QStringLiteral("Keeping the synced cache on sign out: uploads are still pending: ")
                      + formatLogDetails({{QStringLiteral("pendingCrud"), pending}}));
    }
    log().info(QStringLiteral("Auth signed out: ")
               + formatLogDetails({{QStringLiteral("previousUserId"), maskId(previous)},
                                   {QStringLiteral("wasSyncAllowed"), wasSyncAllowed}}));
}

QCoro::Task<void> AuthListener::clearSyncedCache(QString reason)
{
    // The leading colons choose the free function; without them the name would find this member,
    // which takes different arguments.
    auto clear = ::clearSyncedCache(m_service, std::move(reason));
    co_await std::move(clear);
}
