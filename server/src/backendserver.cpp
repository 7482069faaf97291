/*
 * Connects the database pool, the notifier and the API objects to one HTTP server and decides what
 * a request must pass before a handler sees it. start() prepares the database, registers the
 * routes, binds, and then gives the accept loop a thread; stop() ends things in an order that lets
 * open streams finish. A request with a body is first judged from its head by refuseBeforeBody(),
 * then reaches the wrapper made by on(), where test mode may answer with an injected fault, and
 * otherwise the bound API method. The post-routing hook returns the body's bytes to the budget
 * before the answer is written.
 */
#include "backendserver.h"

#include "httpreply.h"

#include <QFile>

#include <cstdio>
#include <map>

namespace {
constexpr int kPoolSize = 32;
constexpr const char *kHost = "127.0.0.1";
constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;
// Body limits by route. Uploads go in chunks of 200 rows, and a prompt may be long.
constexpr size_t kRestBodyLimit = 16 * kMiB;
constexpr size_t kAuthBodyLimit = 64 * kKiB;
constexpr size_t kFormBodyLimit = 16 * kKiB;
constexpr size_t kSyncBodyLimit = 1 * kMiB;
constexpr size_t kTestBodyLimit = 1 * kMiB;
constexpr size_t kOtherBodyLimit = 16 * kKiB;
// What a request refused for the body budget is told to wait: a body in flight is read within the
// request deadline, most within a second.
constexpr int kBusyRetrySeconds = 1;

bool startsWith(const std::string &text, const char *prefix)
{
    // Searching backwards from position 0 can only match at index 0, so a prefix found further in,
    // as in "/x/rest/v1/", does not count and the rest of the text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

size_t bodyLimitFor(const std::string &path)
{
    if (startsWith(path, "/rest/v1/"))
        return kRestBodyLimit;
    // This exact match has to come before the "/auth/v1/" prefix below, which would also match and
    // give the provider form 64 KiB instead of 16 KiB.
    if (path == "/auth/v1/authorize")
        return kFormBodyLimit;
    if (startsWith(path, "/auth/v1/") || startsWith(path, "/functions/v1/"))
        return kAuthBodyLimit;
    if (path == "/sync/stream")
        return kSyncBodyLimit;
    if (startsWith(path, "/_test/"))
        return kTestBodyLimit;
    return kOtherBodyLimit;
}
// Run in this order by applySchema(), so a later script may rely on what an earlier one created.
const char *const kSchemaFiles[] = {":/sql/auth.sql", ":/sql/schema.sql", ":/sql/sync.sql"};

std::string resourceText(const char *path)
{
    QFile file(QString::fromLatin1(path));
    // Thrown as a PgError so that the one catch in start() reports a missing resource the same way
    // as a failed statement.
    if (!file.open(QIODevice::ReadOnly))
        throw PgError{"58030", std::string("missing built-in SQL ") + path, std::nullopt, std::nullopt};
    return file.readAll().toStdString();
}

void faultBody(httplib::Response &res, const FaultInjector::Fault &fault, const std::string &path)
{
    // A fault that brings its own body is sent as given. The shapes further down serve faults that
    // only name a status, and follow the error format of the endpoint that was called.
    if (fault.body) {
        res.status = fault.status;
        res.set_content(*fault.body, fault.contentType.c_str());
        return;
    }
    const bool sync = path == "/sync/stream" || path == "/write-checkpoint2.json";
    if (sync) {
        const char *name = fault.status == 401 ? "AuthorizationError" : "ServiceError";
        httpreply::json(res, fault.status,
                        QJsonObject{{"error", QJsonObject{{"code", fault.status == 401 ? "PSYNC_S2101" : "PSYNC_S2001"},
                                                          {"status", fault.status},
                                                          {"description", "Injected fault"},
                                                          {"name", name}}}});
    } else {
        httpreply::postgrestError(res, fault.status, fault.status == 401 ? "PGRST301" : "PGRST000", "Injected fault");
    }
}
} // namespace

// Members are built in the order the header declares them, not the order of this list. m_config
// must stay first because the others are built from it, and the API objects must follow the pool,
// mail outbox and fault injector they refer to. m_http comes after the APIs, so it is destroyed
// before the objects its routes point to.
BackendServer::BackendServer(ServerConfig config)
    : m_config(std::move(config)),
      m_jwt(m_config.jwtSecret),
      m_auth(m_config, m_jwt),
      m_pool(m_config.database, kPoolSize),
      m_notifier(m_config.database),
      m_authApi(m_config, m_pool, m_jwt, m_auth, m_mail),
      m_restApi(m_pool, m_auth),
      m_syncApi(m_config, m_pool, m_auth, m_notifier, m_config.testMode ? &m_faults : nullptr),
      m_http(std::chrono::seconds(m_config.requestReadSeconds), static_cast<size_t>(m_config.maxConnections),
             m_config.bodyBudgetBytes)
{
}

BackendServer::~BackendServer()
{
    // The server thread uses this object's members and a std::thread must not be destroyed while
    // joinable, so the thread is ended before any member goes.
    stop();
}

void BackendServer::applySchema(PgConnection &conn)
{
    conn.script("SET client_min_messages = error");
    for (const char *file : kSchemaFiles)
        conn.script(resourceText(file));
}

int BackendServer::start(std::string *error)
{
    try {
        // The schema goes in before the notifier starts and before the port is bound, so no
        // request can arrive ahead of it. A PgError from either step ends the start with 0 and its
        // message.
        if (m_config.applySchema) {
            auto conn = m_pool.acquire();
            applySchema(*conn);
        }
        m_notifier.start();
    } catch (const PgError &e) {
        *error = e.message;
        return 0;
    }
    // A backstop behind the per-route limits.
    m_http.set_payload_max_length(kRestBodyLimit);
    route();
    // Both ways of binding end in one value: the port, or a number that is not positive on
    // failure. A configured 0 takes whatever free port the system gives; a fixed port yields
    // itself or -1.
    const int port = m_config.port == 0 ? m_http.bind_to_any_port(kHost) : (m_http.bind_to_port(kHost, m_config.port) ? m_config.port : -1);
    if (port <= 0) {
        *error = "could not listen on 127.0.0.1";
        // The notifier already runs here while m_running is still false, so a later stop() would
        // return early and leave it running.
        m_notifier.stop();
        return 0;
    }
    m_http.widenBacklog();
    if (m_config.siteUrl.empty())
        m_config.siteUrl = "http://" + std::string(kHost) + ":" + std::to_string(port);
    m_running = true;
    m_thread = std::thread([this] { m_http.listen_after_bind(); });
    return port;
}

void BackendServer::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop(), and covers
    // a start() that failed.
    if (!m_running)
        return;
    m_running = false;
    // Streams see the notifier stopping and finish, which lets the worker threads drain.
    m_notifier.stop();
    m_http.stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool BackendServer::answerFault(const httplib::Request &req, httplib::Response &res)
{
    if (!m_config.testMode)
        return false;
    const auto fault = m_faults.takeAnswer(req.method, req.path);
    if (!fault)
        return false;
    if (fault->kind == FaultInjector::Kind::SqlState) {
        // An SqlState fault names only a code; status and message come from this table, so "23505"
        // answers 409. at() throws for a code that is not listed, so each code the injector
        // accepts as SqlState needs an entry here.
        static const std::map<std::string, std::pair<int, std::string>> kMessages{
            {"22P02", {400, "invalid input syntax for type uuid"}},
            {"23505", {409, "duplicate key value violates unique constraint"}},
            {"42501", {403, "new row violates row-level security policy"}},
            {"PGRST301", {401, "JWT expired"}}};
        const auto &[status, message] = kMessages.at(fault->code);
        httpreply::postgrestError(res, status, fault->code, message, "Injected fault");
    } else {
        faultBody(res, *fault, req.path);
    }
    return true;
}

void BackendServer::on(const std::string &method, const std::string &pattern,
                       std::function<void(const httplib::Request &, httplib::Response &)> handler)
{
    // The handler is captured by value because the server keeps the wrapper long after on() has
    // returned.
    auto wrapped = [this, handler](const httplib::Request &req, httplib::Response &res) {
        if (!answerFault(req, res))
            handler(req, res);
    };
    if (method == "GET")
        m_http.Get(pattern, wrapped);
    else if (method == "POST")
        m_http.Post(pattern, wrapped);
    else if (method == "PUT")
        m_http.Put(pattern, wrapped);
    else if (method == "PATCH")
        m_http.Patch(pattern, wrapped);
    else if (method == "DELETE")
        m_http.Delete(pattern, wrapped);
}

void BackendServer::route()
{
    using namespace std::placeholders;
    on("POST", "/auth/v1/signup", std::bind(&AuthApi::signup, &m_authApi, _1, _2));
    on("POST", "/auth/v1/token", std::bind(&AuthApi::token, &m_authApi, _1, _2));
    on("POST", "/auth/v1/recover", std::bind(&AuthApi::recover, &m_authApi, _1, _2));
    on("GET", "/auth/v1/verify", std::bind(&AuthApi::verify, &m_authApi, _1, _2));
    on("GET", "/auth/v1/authorize", std::bind(&AuthApi::authorizePage, &m_authApi, _1, _2));
    on("POST", "/auth/v1/authorize", std::bind(&AuthApi::authorizeConsent, &m_authApi, _1, _2));
    on("POST", "/auth/v1/logout", std::bind(&AuthApi::logout, &m_authApi, _1, _2));
    on("GET", "/auth/v1/user", std::bind(&AuthApi::user, &m_authApi, _1, _2));
    on("PUT", "/auth/v1/user", std::bind(&AuthApi::updateUser, &m_authApi, _1, _2));

    // httplib matches a pattern against the whole path and this one allows no slash after the
    // prefix, so "/rest/v1/rpc/name" cannot be taken for a table, whichever POST route is
    // registered first.
    const std::string table = R"(/rest/v1/([a-z_]+))";
    on("GET", table, std::bind(&RestApi::select, &m_restApi, _1, _2));
    on("POST", R"(/rest/v1/rpc/([A-Za-z0-9_]+))", std::bind(&RestApi::rpc, &m_restApi, _1, _2));
    on("POST", table, std::bind(&RestApi::insert, &m_restApi, _1, _2));
    on("PATCH", table, std::bind(&RestApi::update, &m_restApi, _1, _2));
    on("DELETE", table, std::bind(&RestApi::remove, &m_restApi, _1, _2));
    on("POST", R"(/functions/v1/([A-Za-z0-9_-]+))", std::bind(&RestApi::function, &m_restApi, _1, _2));

    on("POST", "/sync/stream", std::bind(&SyncApi::stream, &m_syncApi, _1, _2));
    on("GET", "/write-checkpoint2.json", std::bind(&SyncApi::writeCheckpoint, &m_syncApi, _1, _2));

    // Runs once the head is read and before the body is.
    m_http.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        // The log entry is opened before the refusal check, so that a request turned away from its
        // head is recorded too.
        if (m_config.testMode)
            m_log.begin(req);
        return refuseBeforeBody(req, res) ? httplib::Server::HandlerResponse::Handled
                                          : httplib::Server::HandlerResponse::Unhandled;
    });
    // A client that asks before sending its body ("Expect: 100-continue") hears a refusal instead.
    m_http.set_expect_100_continue_handler([this](const httplib::Request &req, httplib::Response &res) {
        // An accepted request goes on to the pre-routing handler, which logs it and runs the same
        // check again. ConnectionStream::admitBody() returns true when the request already holds
        // its bytes, so the budget is charged once. A refused request gets its log entry here
        // instead.
        if (!refuseBeforeBody(req, res))
            return 100;
        if (m_config.testMode)
            m_log.begin(req);
        return res.status;
    });
    // Runs before every answer is written, once its handler is done with the request's body.
    m_http.set_post_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        // Without this a streamed answer would keep its request's bytes charged to the budget for
        // as long as the stream lasts.
        HttpServer::releaseBody();
        // Recorded before the answer is written where routing ran: the logger runs only after it,
        // so a client could read the log before its own request was in it. The logger stays for
        // answers given without routing (refused before the body); finish() records each once.
        if (m_config.testMode)
            m_log.finish(req, res);
    });
    if (m_config.testMode) {
        m_http.set_logger([this](const httplib::Request &req, const httplib::Response &res) { m_log.finish(req, res); });
        // The test routes are registered directly and not through on(), so an injected fault
        // cannot block the calls that inspect or clear faults.
        m_http.Post("/_test/faults", [this](const httplib::Request &req, httplib::Response &res) { testFaults(req, res); });
        m_http.Delete("/_test/faults", [this](const httplib::Request &, httplib::Response &res) {
            m_faults.clear();
            res.status = 204;
        });
        m_http.Get("/_test/requests", [this](const httplib::Request &, httplib::Response &res) {
            httpreply::json(res, 200, QJsonObject{{"requests", m_log.entries()}});
        });
        m_http.Delete("/_test/requests", [this](const httplib::Request &, httplib::Response &res) {
            m_log.clear();
            res.status = 204;
        });
        m_http.Get("/_test/mail", [this](const httplib::Request &, httplib::Response &res) {
            httpreply::json(res, 200, QJsonObject{{"messages", m_mail.messages()}});
        });
        // The confirm-email setting, switched for the tests of both kinds of sign-up.
        m_http.Put("/_test/confirm-email", [this](const httplib::Request &req, httplib::Response &res) {
            bool ok = false;
            const QJsonObject body = httpreply::parseObject(req.body, &ok);
            // Only a JSON boolean passes; the string "true" or the number 1 gets the 400.
            if (!ok || !body.value("enabled").isBool()) {
                httpreply::authError(res, 400, "validation_failed", "Expected {\"enabled\": true or false}");
                return;
            }
            m_authApi.setConfirmEmail(body.value("enabled").toBool());
            res.status = 204;
        });
    } else if (m_config.verbose) {
        m_http.set_logger([](const httplib::Request &req, const httplib::Response &res) {
            // Paths only: queries and bodies carry user ids, addresses and tokens.
            std::fprintf(stderr, "brindlewick-server: %s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
        });
    }
}

bool BackendServer::refuseBeforeBody(const httplib::Request &req, httplib::Response &res) const
{
    // The checks run from cheapest to most binding: length known, credentials, route limit,
    // budget. Budget bytes are therefore taken only by a request that passed everything else, and
    // a caller without credentials gets the 401 before any word about size.
    const bool chunked = req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    const uint64_t length = req.get_header_value<uint64_t>("Content-Length");
    // A missing Content-Length reads as 0, so requests without a body leave here unchecked, and
    // their handlers must test the credentials themselves.
    if (!chunked && length == 0)
        return false;
    const size_t limit = bodyLimitFor(req.path);
    if (chunked) {
        // Without a length the limit could only be found out by reading.
        httpreply::postgrestError(res, 411, "PGRST000", "A request body needs a Content-Length");
    } else if (!credentialsFail(req, res)) {
        // A Content-Length of 70000 is over the 65536 bytes of /auth/v1/token and gets 413, while
        // a /rest/v1/ route, with 16777216, goes on to the budget. When credentialsFail() has
        // answered, control skips this block and goes straight to closing the connection.
        if (length > limit) {
            httpreply::postgrestError(res, 413, "PGRST413",
                                      "The request body is larger than " + std::to_string(limit) + " bytes");
        } else if (HttpServer::admitBody(length)) {
            // Read into one buffer of the declared size: growing it by doubling would hold up to twice
            // the body, and copies of it, while it is read. The request is httplib's own mutable object.
            const_cast<httplib::Request &>(req).body.reserve(length);
            return false;
        } else {
            busy(req, res);
        }
    }
    // The body stays unread, and what is left of it must not pass for the next request.
    res.set_header("Connection", "close");
    HttpServer::closeAfterResponse();
    return true;
}

void BackendServer::busy(const httplib::Request &req, httplib::Response &res)
{
    const std::string message = "The server is reading as many request bodies as it can hold; try again shortly";
    // Each client gets the error shape of its own protocol; Retry-After is added to both.
    if (req.path == "/sync/stream")
        httpreply::syncError(res, 503, "PSYNC_S2001", message, "ServiceError");
    else
        httpreply::postgrestError(res, 503, "PGRST503", message);
    res.set_header("Retry-After", std::to_string(kBusyRetrySeconds));
}

// Returns true only after writing a 401. It looks at headers and path alone, since it runs while
// the body is still unread.
bool BackendServer::credentialsFail(const httplib::Request &req, httplib::Response &res) const
{
    std::string error;
    const std::string &path = req.path;
    if (path == "/sync/stream" || path == "/write-checkpoint2.json") {
        if (m_auth.syncToken(req, &error))
            return false;
        httpreply::syncError(res, 401, "PSYNC_S2101", "Authentication required: " + error, "AuthorizationError");
        return true;
    }
    const bool rest = startsWith(path, "/rest/v1/");
    const bool function = startsWith(path, "/functions/v1/");
    // The browser's pages (provider form, verify link) carry no key.
    const bool keyed = rest || function || (startsWith(path, "/auth/v1/") && path != "/auth/v1/authorize"
                                            && path != "/auth/v1/verify");
    // Paths outside the three keyed groups, the /_test/ routes among them, pass without a
    // credential check.
    if (!keyed)
        return false;
    if (!m_auth.hasValidApiKey(req)) {
        if (function)
            httpreply::json(res, 401, QJsonObject{{"code", 401}, {"message", "Invalid JWT"}});
        else
            httpreply::missingApiKey(res, req);
        return true;
    }
    // The remaining auth routes need just the API key at this point; a bearer token, where one is
    // needed, is left to the handler.
    if (!rest && !function)
        return false;
    const auto caller = m_auth.bearer(req, &error);
    // REST accepts any bearer that resolves to a caller, the anonymous role included, whereas a
    // function needs a signed-in user. The publishable key as bearer thus passes here and gets 401
    // below.
    if (rest && !caller) {
        httpreply::postgrestError(res, 401, "PGRST301", error);
        return true;
    }
    if (function && (!caller || !caller->isAuthenticated())) {
        httpreply::json(res, 401, QJsonObject{{"code", 401}, {"message", "Invalid JWT"}});
        return true;
    }
    return false;
}

void BackendServer::testFaults(const httplib::Request &req, httplib::Response &res)
{
    bool ok = false;
    const QJsonObject spec = httpreply::parseObject(req.body, &ok);
    // Stands for a body that does not parse, since add() is then not called; when add() refuses
    // the spec, it can put its own reason here.
    std::string error = "the body must be a JSON object";
    if (!ok || !m_faults.add(spec, &error)) {
        httpreply::json(res, 400, QJsonObject{{"message", QString::fromStdString(error)}});
        return;
    }
    res.status = 201;
}
