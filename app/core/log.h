#pragma once
// Named loggers feeding one record stream. A logger call makes a record only
// when its level reaches the root level; start-up subscribes the printer,
// which writes one line per record (plus the error and stack trace, when
// given) to standard output. The sync worker never prints: it posts its
// records to the main thread, which logs them under the same logger name.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace logging {

struct Level {
    const char *name;
    int value;
    friend bool operator==(const Level &a, const Level &b) { return a.value == b.value; }
};

inline constexpr Level kAll{"ALL", 0};
inline constexpr Level kFinest{"FINEST", 300};
inline constexpr Level kFiner{"FINER", 400};
inline constexpr Level kFine{"FINE", 500};
inline constexpr Level kConfig{"CONFIG", 700};
inline constexpr Level kInfo{"INFO", 800};
inline constexpr Level kWarning{"WARNING", 900};
inline constexpr Level kSevere{"SEVERE", 1000};
inline constexpr Level kOff{"OFF", 2000};

std::optional<Level> levelFromValue(int value);

struct LogRecord {
    Level level = kInfo;
    QString message;
    QString loggerName;
    // Local wall-clock time in microseconds since the epoch.
    std::int64_t timeMicros = 0;
    std::optional<QString> error;
    std::optional<QString> stackTrace;
    std::uint64_t sequence = 0;
};

class Logger {
public:
    explicit Logger(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    bool isLoggable(Level level) const;
    void log(Level level, const QString &message, std::optional<QString> error = std::nullopt,
             std::optional<QString> stackTrace = std::nullopt) const;

    void finest(const QString &m) const { log(kFinest, m); }
    void finer(const QString &m) const { log(kFiner, m); }
    void fine(const QString &m) const { log(kFine, m); }
    void config(const QString &m) const { log(kConfig, m); }
    void info(const QString &m) const { log(kInfo, m); }
    void warning(const QString &m, std::optional<QString> error = std::nullopt,
                 std::optional<QString> stackTrace = std::nullopt) const
    {
        log(kWarning, m, std::move(error), std::move(stackTrace));
    }
    void severe(const QString &m, std::optional<QString> error = std::nullopt,
                std::optional<QString> stackTrace = std::nullopt) const
    {
        log(kSevere, m, std::move(error), std::move(stackTrace));
    }

private:
    QString m_name;
};

// The logger of that name, created on first use and shared afterwards.
const Logger &logger(const QString &name);

void setRootLevel(Level level);
Level rootLevel();

using RecordListener = std::function<void(const LogRecord &)>;
// Subscribes to every record of every logger; returns an id for unsubscribe.
int onRecord(RecordListener listener);
void unsubscribe(int id);

// The text printLogRecord writes, one list entry per line.
QStringList formatLogRecord(const LogRecord &record);
void printLogRecord(const LogRecord &record);

// Root level OFF for the rest of the process.
void silenceLogging();

// Current local wall-clock time in microseconds since the epoch.
std::int64_t localNowMicros();

} // namespace logging
