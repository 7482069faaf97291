#pragma once
// Our client of the backend's auth service: password sign-in and sign-up,
// PKCE for OAuth and password recovery, refresh with rotation, sign-out,
// and the session kept in the credential store. Refreshes are coalesced:
// callers that ask while one is in flight share its answer, since a second
// use of a rotated refresh token would fail and sign the user out.
//
// Main thread only. Tokens never reach a log or the preferences.

#include "account/authsession.h"
#include "account/backendconfig.h"
#include "core/errors.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;
class CredentialStore;
class AsyncEvent;

// An error the auth service reported, or one of the client's own auth errors.
class AuthException : public AppException {
public:
    explicit AuthException(QString message, int status = 0, QString code = {})
        : AppException(std::move(message), QStringLiteral("AuthException")), m_status(status), m_code(std::move(code))
    {
    }
    int status() const { return m_status; }
    const QString &code() const { return m_code; }

private:
    int m_status;
    QString m_code;
};

enum class AuthEvent { initialSession, signedIn, signedOut, tokenRefreshed, userUpdated, passwordRecovery };

class AuthClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kAutoRefreshTickMs = 10000;
    static constexpr int kAutoRefreshTicks = 3;
    static inline const QString kRedirectUrl = QStringLiteral("brindlewick://login-callback");

    AuthClient(BackendConfig config, CredentialStore &store, QObject *parent = nullptr);
    ~AuthClient() override;

    const BackendConfig &config() const { return m_config; }
    QNetworkAccessManager &network() const { return *m_network; }

    // Reads the kept session, refreshing it when it has expired.
    QCoro::Task<void> restoreSession();
    const std::optional<AuthSession> &currentSession() const { return m_session; }
    std::optional<AuthUser> currentUser() const;

    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    // The session when the backend signs the user in at once; nothing when the
    // address must be confirmed first.
    QCoro::Task<std::optional<AuthSession>> signUp(QString email, QString password);
    QCoro::Task<void> resetPasswordForEmail(QString email);
    // The provider's sign-in address; the code verifier is kept for the
    // exchange when the redirect comes back.
    QUrl oauthSignInUrl(const QString &provider);
    // Completes an OAuth sign-in or a password recovery from the redirect
    // link. False when the link is not ours or carries no code.
    QCoro::Task<bool> handleRedirect(QUrl url);
    QCoro::Task<AuthSession> exchangeCodeForSession(QString code);
    // One refresh-token exchange; callers in the meantime share it.
    QCoro::Task<std::optional<AuthSession>> refreshSession();
    QCoro::Task<void> signOut();

    // A request with `apikey` and the bearer token (the key when nobody is
    // signed in); the session is refreshed first when it has expired.
    QCoro::Task<QNetworkRequest> authorizedRequest(QUrl url);

    // How many refresh-token exchanges went out (diagnostics and tests).
    int refreshRequests() const { return m_refreshRequests; }
    void setAutoRefreshEnabled(bool enabled);

signals:
    void authStateChanged(AuthEvent event);

private:
    QNetworkRequest request(const QUrl &url, const QString &bearer) const;
    QCoro::Task<AuthSession> tokenGrant(QString grant, QJsonObject body);
    QCoro::Task<void> adopt(AuthSession session, AuthEvent event);
    QCoro::Task<void> forget();
    QCoro::Task<std::optional<AuthSession>> runRefresh();
    void autoRefreshTick();
    static QCoro::Task<void> autoRefresh(QPointer<AuthClient> self);

    BackendConfig m_config;
    CredentialStore &m_store;
    QNetworkAccessManager *m_network;
    std::optional<AuthSession> m_session;
    QString m_codeVerifier;
    bool m_recoveryPending = false;
    struct RefreshFlight;
    std::shared_ptr<RefreshFlight> m_refresh;
    int m_refreshRequests = 0;
    QTimer m_autoRefresh;
};

// An auth error's text from the service's answer.
QString authErrorMessage(const QJsonObject &body, int status);
