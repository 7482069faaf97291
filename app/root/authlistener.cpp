#include "authlistener.h"

#include "account/authclient.h"
#include "account/sessionservice.h"
#include "account/syncedcache.h"
#include "account/uploadconnector.h"
#include "account/powersyncservice.h"
#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/log.h"
#include "core/logdetails.h"
#include "core/privacy.h"
#include "data/promptpreferences.h"
#include "core/preferencesservice.h"
#include "sync/syncclient.h"
#include "sync/syncdatabase.h"

#include <QGuiApplication>
#include <QNetworkInformation>

namespace {
const logging::Logger &log() { return logging::logger(QStringLiteral("PowerSyncService")); }
const QString kLastSignedInUserId = QStringLiteral("last_signed_in_user_id");
const QString kActiveUserId = QStringLiteral("active_user_id");
} // namespace

struct AuthListener::Chain {
    std::shared_ptr<AsyncEvent> tail; // set when the last queued handling ends
};

AuthListener::AuthListener(PowerSyncService &service, AuthClient *auth, QObject *parent)
    : QObject(parent), m_service(service), m_auth(auth), m_chain(std::make_shared<Chain>())
{
}

void AuthListener::attachServiceWatchers()
{
    if (m_watching)
        return;
    m_watching = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                detachTask(QStringLiteral("AuthListener.appResumed"),
                           m_service.ensureConnected(QStringLiteral("app resumed")));
        });
    }
    // Without a reachability backend the app counts as online.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation *info = QNetworkInformation::instance();
        m_online = info->reachability() != QNetworkInformation::Reachability::Disconnected;
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability r) {
            const bool online = r != QNetworkInformation::Reachability::Disconnected;
            if (online && !m_online)
                detachTask(QStringLiteral("AuthListener.backOnline"),
                           m_service.connectSyncIfAllowed(QStringLiteral("connect if possible")));
            m_online = online;
        });
    }
}

QCoro::Task<void> AuthListener::handleDesktopPowerEvent(QString event)
{
    if (event == QLatin1String("woke_up")) {
        log().info(QStringLiteral("Desktop wake detected; forcing PowerSync reconnect"));
        auto e = m_service.ensureConnected(QStringLiteral("desktop wake"), true);
        co_await std::move(e);
    } else if (event == QLatin1String("sleep")) {
        log().info(QStringLiteral("Desktop sleep detected"));
    } else if (event == QLatin1String("terminate_app")) {
        auto d = m_service.disconnectSync();
        co_await std::move(d);
    }
}

QCoro::Task<void> AuthListener::listenToAuth()
{
    try {
        auto refresh = refreshSessionIfNeeded({false, true});
        co_await std::move(refresh);
    } catch (const std::exception &e) {
        // Offline at start-up: the kept session stands.
        log().warning(QStringLiteral("Session check at start-up failed"), QString::fromUtf8(e.what()));
    }
    if (hasAuthSession()) {
        auto in = handleSignedIn(QStringLiteral("initial session"));
        co_await std::move(in);
        m_service.setSignedIn(true);
        auto gate = openGate();
        co_await std::move(gate);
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
    mine->set();
}

QCoro::Task<void> AuthListener::idle()
{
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
        auto gate = openGate();
        co_await std::move(gate);
        break;
    }
    case AuthEvent::signedOut: {
        auto out = handleSignedOut();
        co_await std::move(out);
        break;
    }
    case AuthEvent::tokenRefreshed:
        if (m_service.syncFlagForUser()) {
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

// The app keeps the signed-out library in its local-only tables, which a
// sign-in leaves untouched; so the gate opens as soon as the account is
// recorded, and nothing local is lost or mixed into the account.
QCoro::Task<void> AuthListener::openGate()
{
    if (!hasAuthSession())
        co_return;
    m_service.setSyncAllowed(true);
    try {
        auto connect = m_service.connectSyncIfAllowed(QStringLiteral("connect if possible"));
        co_await std::move(connect);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("Failed to apply sync gate"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> AuthListener::handleSignedIn(QString reason)
{
    const auto user = m_auth ? m_auth->currentUser() : std::nullopt;
    const QString uid = user ? user->id : QString();
    if (uid.isEmpty())
        co_return;
    PreferencesService &prefs = m_service.preferences();
    const QString previous = prefs.getString(kLastSignedInUserId).value_or(QString());
    if (!previous.isEmpty() && previous != uid) {
        m_service.setSyncAllowed(false);
        m_service.updateSyncEnabled();
        // The previous account's queued writes cannot go to this account.
        const qint64 dropped = m_service.database().uploadQueueStats().count;
        if (dropped > 0)
            log().warning(QStringLiteral("Dropping pending uploads of the previous account on user switch: ")
                          + formatLogDetails({{QStringLiteral("fromUserId"), maskId(previous)},
                                              {QStringLiteral("toUserId"), maskId(uid)},
                                              {QStringLiteral("pendingCrud"), dropped}}));
        auto clear = clearSyncedCache(QStringLiteral("auth user switch"));
        co_await std::move(clear);
    }
    prefs.setString(kActiveUserId, uid);
    prefs.setString(kLastSignedInUserId, uid);
    log().info(QStringLiteral("Auth signed in: ")
               + formatLogDetails({{QStringLiteral("reason"), reason},
                                   {QStringLiteral("userId"), maskId(uid)},
                                   {QStringLiteral("syncAllowed"), m_service.syncAllowed()}}));
}

QCoro::Task<void> AuthListener::handleSignedOut()
{
    const bool wasSyncAllowed = m_service.syncAllowed();
    const QString previous = getOrCreateActiveUserId(m_service.preferences());
    m_service.setSyncAllowed(false);
    m_service.setSignedIn(false);
    m_service.updateSyncEnabled();
    // Edits still waiting for upload stay queued with the synced cache: the
    // same account's next sign-in sends them; clearing would lose them.
    const qint64 pending = m_service.database().uploadQueueStats().count;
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
    auto clear = ::clearSyncedCache(m_service, std::move(reason));
    co_await std::move(clear);
}
