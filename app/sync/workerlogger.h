#pragma once
// The sync worker's logger: it prints nothing itself but hands every record,
// at every level, to a sink that posts it to the main thread, where it is
// logged under the same name.

#include "core/log.h"
#include "sync/syncmessage.h"

#include <functional>

class WorkerLogger {
public:
    using Sink = std::function<void(LogRecordCopy)>;

    WorkerLogger(QString name, Sink sink) : m_name(std::move(name)), m_sink(std::move(sink)) {}

    void log(logging::Level level, const QString &message, std::optional<QString> error = std::nullopt,
             std::optional<QString> stackTrace = std::nullopt) const;
    void fine(const QString &m) const { log(logging::kFine, m); }
    void info(const QString &m) const { log(logging::kInfo, m); }
    void warning(const QString &m, std::optional<QString> error = std::nullopt,
                 std::optional<QString> stackTrace = std::nullopt) const
    {
        log(logging::kWarning, m, std::move(error), std::move(stackTrace));
    }
    void severe(const QString &m, std::optional<QString> error = std::nullopt) const
    {
        log(logging::kSevere, m, std::move(error));
    }

private:
    QString m_name;
    Sink m_sink;
};
