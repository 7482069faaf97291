#pragma once
// Faults the tests ask for (test mode only): the next N calls of a path answer a given SQL-state
// error or HTTP status, a sync stream is cut after K lines, or a sync stream sends a binary
// document with a bad length after K lines.

#include <QJsonObject>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FaultInjector {
public:
    enum class Kind { SqlState, Status, CutStream, BadBson };

    struct Fault {
        std::string path;
        // Empty: any method.
        std::string method;
        int remaining = 1;
        Kind kind = Kind::Status;
        std::string code;
        int status = 500;
        int afterLines = 0;
        std::optional<std::string> body;
        std::string contentType;
    };

    // Reads {"path","method"?,"count"?,"code"|"status"|"cut_after_lines"|"bad_bson_after_lines","body"?,
    // "content_type"?}; false with the reason when the request is not one of those.
    bool add(const QJsonObject &spec, std::string *error);
    void clear();
    // Takes one use of the first matching answer fault (SQL state or status).
    std::optional<Fault> takeAnswer(const std::string &method, const std::string &path);
    // Takes one use of the first matching stream fault (cut or bad document).
    std::optional<Fault> takeStream(const std::string &path);

private:
    std::optional<Fault> take(const std::string &method, const std::string &path, bool streamFaults);

    std::vector<Fault> m_faults;
    std::mutex m_mutex;
};
