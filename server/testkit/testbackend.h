#pragma once
// A running brindlewick-server for tests and benchmarks: a PostgreSQL 15 cluster (the one a CTest
// fixture started, named by BW_PG_STATE, or a private one started here and stopped at the end), a
// fresh database with the schema applied, and the server on a free loopback port in test mode.
// Calls go over real HTTP.

#include "backendserver.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class TestBackend {
public:
    struct Reply {
        int status = 0;
        std::string body;
        httplib::Headers headers;
        QJsonDocument json() const { return QJsonDocument::fromJson(QByteArray::fromStdString(body)); }
    };

    // `adjust` may change the server's settings (test mode, limits) before it starts.
    explicit TestBackend(int accessTokenSeconds = 3600, const std::function<void(ServerConfig &)> &adjust = {});
    ~TestBackend();
    TestBackend(const TestBackend &) = delete;
    TestBackend &operator=(const TestBackend &) = delete;

    bool isRunning() const { return m_port > 0; }
    const std::string &error() const { return m_error; }
    int port() const { return m_port; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    const std::string &publishableKey() const { return m_key; }
    const std::string &jwtSecret() const { return m_secret; }
    const std::string &conninfo() const { return m_conninfo; }

    // A backend call with `apikey` and `Authorization: Bearer <bearer>` (the publishable key when empty).
    Reply call(const std::string &method, const std::string &path, const std::optional<QJsonValue> &body = std::nullopt,
               const std::string &bearer = std::string(), const httplib::Headers &extra = {}) const;
    // A request with exactly the headers given.
    Reply raw(const std::string &method, const std::string &path, const std::string &body,
              const httplib::Headers &headers) const;
    // Signs up and returns the session JSON (empty on failure).
    QJsonObject signUp(const std::string &email, const std::string &password = "password-1") const;

private:
    bool startCluster();

    std::string m_error;
    std::string m_stateDir;
    bool m_ownCluster = false;
    std::string m_adminConninfo;
    std::string m_database;
    std::string m_conninfo;
    std::string m_key;
    std::string m_secret;
    int m_port = 0;
    std::unique_ptr<BackendServer> m_server;
};
