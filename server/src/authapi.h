#pragma once
// The Supabase Auth subset under /auth/v1: sign-up, the password, refresh-token and PKCE grants,
// recovery mails with their verify links, the identity-provider page that PKCE sign-in with Google
// or Apple opens, logout and the current user. Users live in the `auth` schema; passwords are kept
// as scrypt hashes and refresh tokens as SHA-256 digests. A refresh token works once: exchanging
// it revokes it.

#include "jwt.h"
#include "mailoutbox.h"
#include "passwordhasher.h"
#include "pgpool.h"
#include "requestauth.h"
#include "serverconfig.h"

#include <httplib.h>

#include <QJsonObject>

#include <atomic>

class AuthApi {
public:
    AuthApi(const ServerConfig &config, PgPool &pool, const Jwt &jwt, const RequestAuth &auth, MailOutbox &mail)
        : m_config(config), m_pool(pool), m_jwt(jwt), m_auth(auth), m_mail(mail), m_confirmEmail(config.confirmEmail)
    {
    }

    // The confirm-email setting; test mode may switch it while the server runs.
    void setConfirmEmail(bool on) { m_confirmEmail = on; }

    void signup(const httplib::Request &req, httplib::Response &res);
    void token(const httplib::Request &req, httplib::Response &res);
    void recover(const httplib::Request &req, httplib::Response &res);
    void verify(const httplib::Request &req, httplib::Response &res);
    void authorizePage(const httplib::Request &req, httplib::Response &res);
    void authorizeConsent(const httplib::Request &req, httplib::Response &res);
    void logout(const httplib::Request &req, httplib::Response &res);
    void user(const httplib::Request &req, httplib::Response &res);
    void updateUser(const httplib::Request &req, httplib::Response &res);

private:
    bool checkApiKey(const httplib::Request &req, httplib::Response &res) const;
    // The request's JSON object, or nothing after answering a missing key or a body that is no JSON object.
    std::optional<QJsonObject> jsonBody(const httplib::Request &req, httplib::Response &res) const;
    std::optional<Caller> signedIn(const httplib::Request &req, httplib::Response &res, PgConnection &conn) const;
    bool redirectAllowed(const std::string &redirect) const;
    QJsonObject userJson(PgConnection &conn, const std::string &userId) const;
    // A new session (or a new token pair in `sessionId`) for the user, as the session JSON.
    QJsonObject issueSession(PgConnection &conn, const std::string &userId, const std::string &method,
                             std::string sessionId = std::string()) const;
    // Where a mailed link sends the browser back to: the asked address when allowed, else the first allowed one.
    std::string mailRedirect(const httplib::Request &req, const QJsonObject &body) const;
    // Mails the user a one-time link of the type ("recovery", "signup") to /auth/v1/verify.
    void mailLink(PgConnection &conn, const std::string &userId, const std::string &email, const std::string &type,
                  const std::string &redirect, const QJsonObject &body);
    void passwordGrant(const QJsonObject &body, httplib::Response &res);
    void refreshGrant(const QJsonObject &body, httplib::Response &res);
    void pkceGrant(const QJsonObject &body, httplib::Response &res);

    const ServerConfig &m_config;
    PgPool &m_pool;
    const Jwt &m_jwt;
    const RequestAuth &m_auth;
    MailOutbox &m_mail;
    PasswordHasher m_hasher;
    std::atomic<bool> m_confirmEmail;
};
