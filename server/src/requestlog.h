#pragma once
// The requests the server answered, for tests to read (test mode only). Entries hold the method,
// path, query, the kind of credentials sent (never their value), the status and, for REST, RPC and
// function calls, the body. Auth bodies are never kept: they hold passwords.

#include <QJsonArray>
#include <QJsonObject>

#include <httplib.h>

#include <map>
#include <mutex>

class RequestLog {
public:
    void begin(const httplib::Request &req);
    void finish(const httplib::Request &req, const httplib::Response &res);
    QJsonArray entries() const;
    void clear();

private:
    QJsonArray m_entries;
    std::map<const httplib::Request *, qsizetype> m_open;
    mutable std::mutex m_mutex;
};
