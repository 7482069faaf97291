/*
 * Keeps a list of requested faults and hands them out to matching calls until their counts run
 * out. add checks a JSON description and appends it; takeAnswer and takeStream both go through
 * take, which searches in the order of adding. The list is shared between threads, so each access
 * holds the mutex.
 */
#include "faultinjector.h"

#include <QStringList>

namespace {
const QStringList kSqlStates{"22P02", "23505", "42501", "PGRST301"};
const QList<int> kStatuses{401, 500, 503};
} // namespace

bool FaultInjector::add(const QJsonObject &spec, std::string *error)
{
    Fault fault;
    fault.path = spec.value("path").toString().toStdString();
    // Upper case, because take compares methods exactly; a missing method stays empty and matches
    // any.
    fault.method = spec.value("method").toString().toUpper().toStdString();
    // A missing or non-numeric count becomes 1, while 0 or a negative one is refused below.
    fault.remaining = spec.value("count").toInt(1);
    if (fault.path.empty() || fault.path[0] != '/' || fault.remaining < 1) {
        *error = "a fault needs a path starting with / and a count of at least 1";
        return false;
    }
    // The first key present decides: code wins over status, and status over the line counts.
    if (spec.contains("code")) {
        const QString code = spec.value("code").toString();
        if (!kSqlStates.contains(code)) {
            *error = "code must be one of " + kSqlStates.join(", ").toStdString();
            return false;
        }
        fault.kind = Kind::SqlState;
        fault.code = code.toStdString();
    } else if (spec.contains("status")) {
        fault.kind = Kind::Status;
        fault.status = spec.value("status").toInt();
        if (!kStatuses.contains(fault.status)) {
            *error = "status must be 401, 500 or 503";
            return false;
        }
    } else if (spec.contains("cut_after_lines") || spec.contains("bad_bson_after_lines")) {
        fault.kind = spec.contains("cut_after_lines") ? Kind::CutStream : Kind::BadBson;
        // The -1 default makes a non-numeric count fail the check below, while 0 is accepted.
        fault.afterLines = spec.value(spec.contains("cut_after_lines") ? "cut_after_lines" : "bad_bson_after_lines")
                               .toInt(-1);
        if (fault.afterLines < 0) {
            *error = "the line count must be a number of at least 0";
            return false;
        }
    } else {
        *error = "a fault needs code, status, cut_after_lines or bad_bson_after_lines";
        return false;
    }
    // A body that is absent or not a string leaves the field unset, which differs from an empty
    // body.
    if (spec.value("body").isString())
        fault.body = spec.value("body").toString().toStdString();
    fault.contentType = spec.value("content_type").toString("application/json").toStdString();
    // Locked only now, so a refused description leaves the list untouched.
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
    return true;
}

void FaultInjector::clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::optional<FaultInjector::Fault> FaultInjector::takeAnswer(const std::string &method, const std::string &path)
{
    return take(method, path, false);
}

std::optional<FaultInjector::Fault> FaultInjector::takeStream(const std::string &path)
{
    return take("POST", path, true);
}

std::optional<FaultInjector::Fault> FaultInjector::take(const std::string &method, const std::string &path,
                                                        bool streamFaults)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // Answer and stream faults on one path do not use each other up: the wrong sort is passed
        // over, not consumed.
        const bool isStream = it->kind == Kind::CutStream || it->kind == Kind::BadBson;
        if (isStream != streamFaults || it->path != path || (!it->method.empty() && it->method != method))
            continue;
        // Copied before the count drops, since erase destroys the entry. With a count of 2, the
        // first call gets a copy showing 2 and leaves 1; the second gets 1 and removes the entry.
        Fault taken = *it;
        if (--it->remaining == 0)
            m_faults.erase(it);
        return taken;
    }
    return std::nullopt;
}
