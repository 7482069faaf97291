/*
 * Records each request in two steps: begin appends an entry with status 0, and finish fills in the
 * status and, for some paths, the body. m_open links the two by the request's address, so both
 * calls need the same object. One mutex guards the entries and that map.
 */
#include "requestlog.h"

namespace {
// Keeps only what precedes the first blank: "Bearer abc" is logged as "Bearer". A value without a
// blank is logged as empty, not in full.
QString credentialKind(const httplib::Request &req)
{
    const std::string header = req.get_header_value("Authorization");
    const auto blank = header.find(' ');
    return blank == std::string::npos ? QString() : QString::fromStdString(header.substr(0, blank));
}

bool keepsBody(const std::string &path)
{
    // rfind with position 0 is a prefix test; the sync path must match exactly.
    return path.rfind("/rest/v1/", 0) == 0 || path.rfind("/functions/v1/", 0) == 0 || path == "/sync/stream";
}

QString queryText(const httplib::Request &req)
{
    QStringList parts;
    for (const auto &[key, value] : req.params)
        parts << QString::fromStdString(key) + "=" + QString::fromStdString(value);
    return parts.join('&');
}
} // namespace

void RequestLog::begin(const httplib::Request &req)
{
    if (req.path.rfind("/_test/", 0) == 0)
        return;
    QJsonObject entry{{"method", QString::fromStdString(req.method)},
                      {"path", QString::fromStdString(req.path)},
                      {"query", queryText(req)},
                      {"authorization", credentialKind(req)},
                      {"has_apikey", req.has_header("apikey")},
                      {"accept", QString::fromStdString(req.get_header_value("Accept"))},
                      {"prefer", QString::fromStdString(req.get_header_value("Prefer"))},
                      {"status", 0}};
    std::lock_guard lock(m_mutex);
    // The size before the append is the index the new entry will get.
    m_open[&req] = m_entries.size();
    m_entries.append(entry);
}

void RequestLog::finish(const httplib::Request &req, const httplib::Response &res)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_open.find(&req);
    // Reached for /_test/ requests, which begin skips, and for requests still running when clear()
    // was called.
    if (it == m_open.end())
        return;
    if (it->second < m_entries.size()) {
        // This is a copy, so the changed entry has to be put back with replace.
        QJsonObject entry = m_entries.at(it->second).toObject();
        entry.insert("status", res.status);
        // The body is read after routing starts, so it is only known here.
        if (keepsBody(req.path))
            entry.insert("body", QString::fromStdString(req.body));
        m_entries.replace(it->second, entry);
    }
    m_open.erase(it);
}

QJsonArray RequestLog::entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries = QJsonArray();
    // Old indexes must go with the entries: a request open at index 3 would otherwise write its
    // status into a later request's entry.
    m_open.clear();
}
