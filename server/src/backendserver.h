#pragma once
// The local backend: one loopback HTTP server in front of PostgreSQL that answers the Supabase
// Auth, REST, RPC and functions subset and the PowerSync sync endpoints the app uses. With test
// mode on it also serves /_test/ (faults, request log, mails) and the test identity provider.
//
// Safety limits: every route has a body size limit, and a request whose credentials fail is
// answered from its head, before any of its body is read; a request must arrive within
// `requestReadSeconds`; sync streams are capped per user and in all (see HttpServer, SyncApi).

#include "authapi.h"
#include "faultinjector.h"
#include "httpserver.h"
#include "jwt.h"
#include "mailoutbox.h"
#include "oplognotifier.h"
#include "pgpool.h"
#include "requestauth.h"
#include "requestlog.h"
#include "restapi.h"
#include "serverconfig.h"
#include "syncapi.h"

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

class BackendServer {
public:
    explicit BackendServer(ServerConfig config);
    ~BackendServer();

    // Applies the schema when asked, binds 127.0.0.1 (port 0 picks a free one) and starts serving
    // on a thread of its own. Returns the bound port, or 0 with the reason in `error`.
    int start(std::string *error);
    void stop();
    const ServerConfig &config() const { return m_config; }

    // The SQL run at start with applySchema: the auth pieces, backend/schema.sql, then the op log.
    static void applySchema(PgConnection &conn);

private:
    void route();
    // Registers a handler behind the fault injector: a matching fault answers instead.
    void on(const std::string &method, const std::string &pattern, std::function<void(const httplib::Request &, httplib::Response &)> handler);
    bool answerFault(const httplib::Request &req, httplib::Response &res);
    // Answers a request from its head when its body must not be read: too large, of unknown
    // length, sent without the credentials its route needs, or past the body budget. True when it
    // answered.
    bool refuseBeforeBody(const httplib::Request &req, httplib::Response &res) const;
    bool credentialsFail(const httplib::Request &req, httplib::Response &res) const;
    // The answer to a request whose body does not fit the body budget now.
    static void busy(const httplib::Request &req, httplib::Response &res);
    void testFaults(const httplib::Request &req, httplib::Response &res);

    ServerConfig m_config;
    Jwt m_jwt;
    RequestAuth m_auth;
    PgPool m_pool;
    OplogNotifier m_notifier;
    MailOutbox m_mail;
    FaultInjector m_faults;
    RequestLog m_log;
    AuthApi m_authApi;
    RestApi m_restApi;
    SyncApi m_syncApi;
    HttpServer m_http;
    std::thread m_thread;
    bool m_running = false;
};
