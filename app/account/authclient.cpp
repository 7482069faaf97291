/*
 * Holds the account's session, obtains it from the auth service and keeps the credential store in
 * step with it. Password sign-in, redirect codes and refreshes all pass through tokenGrant, and
 * each session won goes through adopt, which sets it in memory, stores it and then announces it.
 * Link-based sign-ins span two calls: the first leaves a code verifier in the object, and the
 * redirect later spends it. Refreshes are shared, so callers that need a new token at the same
 * moment wait for one exchange. A timer can start such refreshes ahead of expiry.
 */
#include "authclient.h"

#include "account/credentialstore.h"
#include "account/httpcall.h"
#include "core/asyncevent.h"
#include "core/coro.h"
#include "core/log.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {

const QString kSessionKey = QStringLiteral("session");
// Must stay a multiple of 4, because the buffer is filled in 32-bit words: 48 bytes are 12 words,
// and a remainder would stay uninitialised. 48 bytes give 64 base64 characters, within the 43 to
// 128 that PKCE allows for a verifier.
constexpr int kVerifierBytes = 48;

const logging::Logger &log() { return logging::logger(QStringLiteral("SupabaseService")); }

// The URL alphabet without padding is the form PKCE prescribes, and it needs no further escaping
// in a query.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString newCodeVerifier()
{
    QByteArray bytes(kVerifierBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), kVerifierBytes / 4);
    return base64Url(bytes);
}

// Hashes the verifier's text, not the random bytes behind it, since the text is what the service
// receives later and hashes for comparison. The 32-byte digest becomes 43 characters.
QString challengeFor(const QString &verifier)
{
    return base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
}

QByteArray jsonBytes(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The JSON body of an auth reply that carries a session or user; throws when
// no reply came or the service refused, with the service's own message and code.
QJsonObject authReplyBody(const HttpResult &result)
{
    // Status 0 stands for no reply. It gets a different exception type from a refusal, so that
    // restoreSession can keep the session when offline and drop it when refused.
    if (result.status == 0)
        throw AppException(QStringLiteral("Network error: ") + result.networkError, QStringLiteral("NetworkException"));
    // A body that is not a JSON object gives an empty object, and the error text then falls back
    // to the status.
    const QJsonObject json = result.json().object();
    if (!result.ok())
        throw AuthException(authErrorMessage(json, result.status), result.status,
                            json.value(QLatin1String("error_code")).toString());
    return json;
}

} // namespace

// The first key with non-empty text wins. A value that is not a string reads as empty and is
// passed over: {"msg": 5, "error": "denied"} gives "denied", and an empty body with status 502
// gives "Request failed with status 502".
QString authErrorMessage(const QJsonObject &body, int status)
{
    for (const char *key : {"msg", "message", "error_description", "error"}) {
        const QString text = body.value(QLatin1String(key)).toString();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("Request failed with status %1").arg(status);
}

// One refresh shared by several callers. `session` and `error` are to be read only after `done` is
// set; an empty session without an error means there was nothing to refresh with.
struct AuthClient::RefreshFlight {
    AsyncEvent done;
    std::optional<AuthSession> session;
    std::exception_ptr error;
};

AuthClient::AuthClient(BackendConfig config, CredentialStore &store, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_store(store), m_network(new QNetworkAccessManager(this))
{
    // Only sets the interval; the timer stands still until setAutoRefreshEnabled(true).
    m_autoRefresh.setInterval(kAutoRefreshTickMs);
    connect(&m_autoRefresh, &QTimer::timeout, this, &AuthClient::autoRefreshTick);
}

AuthClient::~AuthClient() = default;

void AuthClient::setAutoRefreshEnabled(bool enabled)
{
    if (enabled)
        m_autoRefresh.start();
    else
        m_autoRefresh.stop();
}

std::optional<AuthUser> AuthClient::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

// Without a bearer token the publishable key takes its place, as in the calls made before a
// session exists.
QNetworkRequest AuthClient::request(const QUrl &url, const QString &bearer) const
{
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    r.setRawHeader("apikey", m_config.publishableKey.toUtf8());
    r.setRawHeader("Authorization", "Bearer " + (bearer.isEmpty() ? m_config.publishableKey : bearer).toUtf8());
    r.setRawHeader("X-Client-Info", "brindlewick-qt/0.1");
    return r;
}

// Refreshes a session that isExpired reports before building the request. A refused refresh is
// tolerated as long as the token's actual expiry has not passed; a network error is not caught and
// reaches the caller. When signed out, the request carries the publishable key.
QCoro::Task<QNetworkRequest> AuthClient::authorizedRequest(QUrl url)
{
    if (m_session && m_session->isExpired(currentEpochSeconds())) {
        std::optional<AuthSession> refreshed;
        try {
            auto r = refreshSession();
            refreshed = co_await std::move(r);
        } catch (const AuthException &) {
        }
        // A call with a token that has run out would only be refused.
        if (!refreshed && m_session && m_session->expiresAt && *m_session->expiresAt <= currentEpochSeconds())
            throw AuthException(QStringLiteral("Session expired. Please sign in again."));
    }
    co_return request(url, m_session ? m_session->accessToken : QString());
}

// `grant` goes into the query unescaped, so pass only plain words such as "password" or
// "refresh_token". The session is returned but not yet in use; that takes a call to adopt.
QCoro::Task<AuthSession> AuthClient::tokenGrant(QString grant, QJsonObject body)
{
    QUrl url = m_config.authUrl(QStringLiteral("/token"));
    url.setQuery(QStringLiteral("grant_type=") + grant);
    auto call = httpCall(*m_network, "POST", request(url, QString()), jsonBytes(body));
    const HttpResult result = co_await std::move(call);
    const QJsonObject json = authReplyBody(result);
    auto session = AuthSession::fromJson(json, currentEpochSeconds());
    // A successful status without a usable session is still an error, so callers can rely on
    // getting one.
    if (!session)
        throw AuthException(QStringLiteral("The auth service answered without a session"), result.status);
    co_return *session;
}

QCoro::Task<void> AuthClient::adopt(AuthSession session, AuthEvent event)
{
    // Set before the write, so requests made while the store is busy already use the new token.
    // The event comes last: listeners find the session both in memory and stored, and hear nothing
    // if the write throws.
    m_session = session;
    auto write = m_store.write(kSessionKey, jsonBytes(session.toJson()));
    co_await std::move(write);
    emit authStateChanged(event);
}

// Emits no event; a caller that wants the sign-out announced does so itself.
QCoro::Task<void> AuthClient::forget()
{
    m_session.reset();
    auto remove = m_store.remove(kSessionKey);
    co_await std::move(remove);
}

// Call at start-up. A stored session that cannot be parsed is removed, a current one is taken as
// it is, and an expired one is refreshed first. A session that remains is announced as
// initialSession, after the tokenRefreshed that a successful refresh emits.
QCoro::Task<void> AuthClient::restoreSession()
{
    auto read = m_store.read(kSessionKey);
    const std::optional<QByteArray> kept = co_await std::move(read);
    if (!kept)
        co_return;
    auto session = AuthSession::fromJson(QJsonDocument::fromJson(*kept).object(), currentEpochSeconds());
    if (!session) {
        auto f = forget();
        co_await std::move(f);
        co_return;
    }
    // Has to be set before the refresh, which takes its token from m_session.
    m_session = session;
    if (session->isExpired(currentEpochSeconds())) {
        bool refused = false;
        try {
            auto r = refreshSession();
            co_await std::move(r);
        } catch (const AuthException &e) {
            log().warning(QStringLiteral("The kept session could not be refreshed"), e.toString());
            // Only noted here, because C++ does not allow co_await inside a catch handler; the
            // session is dropped after it.
            refused = true;
        } catch (const AppException &e) {
            // Offline at start-up: keep the session and try again later.
            log().info(QStringLiteral("The kept session stays until the backend answers: ") + e.toString());
        }
        if (refused) {
            auto f = forget();
            co_await std::move(f);
            co_return;
        }
    }
    if (m_session)
        emit authStateChanged(AuthEvent::initialSession);
}

QCoro::Task<AuthSession> AuthClient::signInWithPassword(QString email, QString password)
{
    auto grant = tokenGrant(QStringLiteral("password"),
                            QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
    AuthSession session = co_await std::move(grant);
    auto a = adopt(session, AuthEvent::signedIn);
    co_await std::move(a);
    // By now adopt has stored and announced the session.
    co_return session;
}

QCoro::Task<std::optional<AuthSession>> AuthClient::signUp(QString email, QString password)
{
    // Only one verifier is held. Starting another link-based flow replaces it, and a link from the
    // earlier flow no longer matches.
    m_codeVerifier = newCodeVerifier();
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("code_challenge"), challengeFor(m_codeVerifier)},
                           {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    auto call = httpCall(*m_network, "POST", request(m_config.authUrl(QStringLiteral("/signup")), QString()), jsonBytes(body));
    const HttpResult result = co_await std::move(call);
    const QJsonObject json = authReplyBody(result);
    auto session = AuthSession::fromJson(json, currentEpochSeconds());
    if (session) {
        auto a = adopt(*session, AuthEvent::signedIn);
        co_await std::move(a);
    }
    // Empty when the service answered with a user but no session; the verifier then stays for the
    // link that completes the sign-up.
    co_return session;
}

QCoro::Task<void> AuthClient::resetPasswordForEmail(QString email)
{
    m_codeVerifier = newCodeVerifier();
    // Remembered so that the exchange of the mailed link's code is announced as passwordRecovery
    // and not as an ordinary sign-in.
    m_recoveryPending = true;
    QUrl url = m_config.authUrl(QStringLiteral("/recover"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("redirect_to"), QString::fromLatin1(QUrl::toPercentEncoding(kRedirectUrl)));
    url.setQuery(q);
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("code_challenge"), challengeFor(m_codeVerifier)},
                           {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
    auto call = httpCall(*m_network, "POST", request(url, QString()), jsonBytes(body));
    const HttpResult result = co_await std::move(call);
    if (result.status == 0)
        throw AppException(QStringLiteral("Network error: ") + result.networkError, QStringLiteral("NetworkException"));
    if (!result.ok())
        throw AuthException(authErrorMessage(result.json().object(), result.status), result.status);
}

// More than a getter: each call replaces the verifier, so only the address returned last can be
// completed.
QUrl AuthClient::oauthSignInUrl(const QString &provider)
{
    m_codeVerifier = newCodeVerifier();
    // Otherwise a recovery mail requested earlier would turn this sign-in into a passwordRecovery
    // event.
    m_recoveryPending = false;
    QUrl url = m_config.authUrl(QStringLiteral("/authorize"));
    QUrlQuery q;
    // QUrlQuery expects delimiters inside a value to be encoded already; "a&b" has to go in as
    // "a%26b" or it would split into two items.
    const auto enc = [](const QString &s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    q.addQueryItem(QStringLiteral("provider"), enc(provider));
    q.addQueryItem(QStringLiteral("redirect_to"), enc(kRedirectUrl));
    q.addQueryItem(QStringLiteral("flow_type"), QStringLiteral("pkce"));
    q.addQueryItem(QStringLiteral("code_challenge"), challengeFor(m_codeVerifier));
    q.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("s256"));
    url.setQuery(q);
    return url;
}

QCoro::Task<AuthSession> AuthClient::exchangeCodeForSession(QString code)
{
    if (m_codeVerifier.isEmpty())
        throw AuthException(QStringLiteral("No sign-in is waiting for this link"));
    // Taken out before the request, so a verifier serves one attempt. A second delivery of the
    // same link, or a retry after a failure, ends in the exception above.
    const QString verifier = std::exchange(m_codeVerifier, QString());
    auto grant = tokenGrant(QStringLiteral("pkce"),
                            QJsonObject{{QStringLiteral("auth_code"), code}, {QStringLiteral("code_verifier"), verifier}});
    AuthSession session = co_await std::move(grant);
    // Read and reset only after the grant succeeded; a failed exchange leaves the recovery mark
    // set.
    const AuthEvent event = std::exchange(m_recoveryPending, false) ? AuthEvent::passwordRecovery : AuthEvent::signedIn;
    auto a = adopt(session, event);
    co_await std::move(a);
    co_return session;
}

// False means the address is not a redirect of ours or carries no code; an error reported in the
// link is thrown. Errors are looked at before the code, and the description is preferred to the
// bare error name.
QCoro::Task<bool> AuthClient::handleRedirect(QUrl url)
{
    const QUrl expected(kRedirectUrl);
    if (url.scheme() != expected.scheme() || url.host() != expected.host())
        co_return false;
    const QUrlQuery q(url);
    if (q.hasQueryItem(QStringLiteral("error_description")) || q.hasQueryItem(QStringLiteral("error")))
        throw AuthException(q.queryItemValue(q.hasQueryItem(QStringLiteral("error_description")) ? QStringLiteral("error_description")
                                                                                                  : QStringLiteral("error"),
                                             QUrl::FullyDecoded));
    const QString code = q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        co_return false;
    auto exchange = exchangeCodeForSession(code);
    co_await std::move(exchange);
    co_return true;
}

QCoro::Task<std::optional<AuthSession>> AuthClient::refreshSession()
{
    if (m_refresh) {
        // Share the exchange in flight: the refresh token is good for one use.
        const std::shared_ptr<RefreshFlight> shared = m_refresh;
        co_await shared->done.wait();
        if (shared->error)
            std::rethrow_exception(shared->error);
        co_return copyOf(shared->session);
    }
    auto flight = std::make_shared<RefreshFlight>();
    // Set before the first suspension, so a call arriving during the exchange finds the flight and
    // does not spend the refresh token a second time.
    m_refresh = flight;
    try {
        auto run = runRefresh();
        flight->session = co_await std::move(run);
    } catch (...) {
        // Kept and not rethrown at once, because the waiters must be woken first and receive the
        // same error.
        flight->error = std::current_exception();
    }
    // Released before the waiters are woken: one that asks for another refresh then starts a new
    // flight and does not join the finished one.
    m_refresh.reset();
    flight->done.set();
    if (flight->error)
        std::rethrow_exception(flight->error);
    co_return copyOf(flight->session);
}

QCoro::Task<std::optional<AuthSession>> AuthClient::runRefresh()
{
    // Signed out, or a session without a refresh token: no request is made, and the empty result
    // is not an error.
    if (!m_session || m_session->refreshToken.isEmpty())
        co_return std::nullopt;
    ++m_refreshRequests;
    auto grant = tokenGrant(QStringLiteral("refresh_token"),
                            QJsonObject{{QStringLiteral("refresh_token"), m_session->refreshToken}});
    AuthSession session = co_await std::move(grant);
    // Stores the new refresh token along with the session, since the one just sent is used up.
    auto a = adopt(session, AuthEvent::tokenRefreshed);
    co_await std::move(a);
    co_return session;
}

QCoro::Task<void> AuthClient::signOut()
{
    if (m_session) {
        QUrl url = m_config.authUrl(QStringLiteral("/logout"));
        url.setQuery(QStringLiteral("scope=local"));
        // Best effort: the local sign-out happens whatever the server says.
        auto call = httpCall(*m_network, "POST", request(url, m_session->accessToken));
        co_await std::move(call);
    }
    // Asked after the logout call, because the session may have gone during that await; signedOut
    // is emitted only if there was still one to forget.
    const bool wasSignedIn = m_session.has_value();
    auto f = forget();
    co_await std::move(f);
    if (wasSignedIn)
        emit authStateChanged(AuthEvent::signedOut);
}

void AuthClient::autoRefreshTick() { detachTask(QStringLiteral("AuthClient.autoRefresh"), autoRefresh(this)); }

// Takes a QPointer because the task runs detached from the client: the pointer turns null when the
// client is destroyed, and the first test then ends the task.
QCoro::Task<void> AuthClient::autoRefresh(QPointer<AuthClient> self)
{
    if (!self || !self->m_session || !self->m_session->expiresAt)
        co_return;
    // Negative once the token has expired, which also leads to a refresh.
    const qint64 left = *self->m_session->expiresAt - currentEpochSeconds();
    // The limit is a number of ticks turned into seconds: 3 ticks of 30000 ms would give 90, so a
    // token with 91 seconds left waits and one with 90 is refreshed. The qint64 cast keeps the
    // product from overflowing int.
    if (left > qint64(kAutoRefreshTicks) * kAutoRefreshTickMs / 1000)
        co_return;
    try {
        auto r = self->refreshSession();
        co_await std::move(r);
    } catch (const std::exception &e) {
        // A failure is only logged; the timer runs on, so a later tick tries again.
        log().warning(QStringLiteral("Automatic session refresh failed"), QString::fromUtf8(e.what()));
    }
}
