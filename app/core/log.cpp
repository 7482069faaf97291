/*
 * Turns a log call that passes the root level into a numbered, timed record and hands it to the
 * subscribed listeners on the calling thread, before the call returns. Loggers hold only a name;
 * the root level, the sequence counter and the listener table are shared by the whole process.
 * printLogRecord has the form of a listener, so it receives records once it is passed to onRecord.
 */
#include "log.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace logging {
namespace {

constexpr int kLevelFieldWidth = 9;

struct Registry {
    QMutex mutex;
    QHash<QString, std::shared_ptr<Logger>> loggers;
    std::map<int, RecordListener> listeners;
    int nextListenerId = 1;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Atomic and outside the registry's mutex, so a call below the root level is turned away without
// locking.
std::atomic<int> g_rootLevel{kInfo.value};
std::atomic<std::uint64_t> g_sequence{0};

} // namespace

std::optional<Level> levelFromValue(int value)
{
    for (const Level &l : {kAll, kFinest, kFiner, kFine, kConfig, kInfo, kWarning, kSevere, kOff}) {
        if (l.value == value)
            return l;
    }
    return std::nullopt;
}

bool Logger::isLoggable(Level level) const
{
    const int root = g_rootLevel.load(std::memory_order_relaxed);
    // Without the first test a record at kOff itself would pass with the root at OFF, since 2000
    // >= 2000.
    return root < kOff.value && level.value >= root;
}

void Logger::log(Level level, const QString &message, std::optional<QString> error,
                 std::optional<QString> stackTrace) const
{
    if (!isLoggable(level))
        return;
    LogRecord record;
    record.level = level;
    record.message = message;
    record.loggerName = m_name;
    record.timeMicros = localNowMicros();
    record.error = std::move(error);
    record.stackTrace = std::move(stackTrace);
    record.sequence = g_sequence.fetch_add(1);

    std::vector<RecordListener> listeners;
    {
        QMutexLocker lock(&registry().mutex);
        for (const auto &[id, l] : registry().listeners)
            listeners.push_back(l);
    }
    // Called with the mutex released, as a listener may itself log or subscribe and QMutex is not
    // recursive. One unsubscribed after the copy was made still gets this record.
    for (const auto &l : listeners)
        l(record);
}

const Logger &logger(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.loggers.find(name);
    if (it == r.loggers.end())
        it = r.loggers.insert(name, std::make_shared<Logger>(name));
    // The reference outlives a rehash, since the table holds pointers and no entry is removed.
    return *it.value();
}

void setRootLevel(Level level) { g_rootLevel.store(level.value); }

// A root value between the named levels, such as 850, filters as 850 but reads back as INFO.
Level rootLevel() { return levelFromValue(g_rootLevel.load()).value_or(kInfo); }

int onRecord(RecordListener listener)
{
    QMutexLocker lock(&registry().mutex);
    const int id = registry().nextListenerId++;
    registry().listeners.emplace(id, std::move(listener));
    return id;
}

void unsubscribe(int id)
{
    QMutexLocker lock(&registry().mutex);
    registry().listeners.erase(id);
}

std::int64_t localNowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QStringList formatLogRecord(const LogRecord &record)
{
    // Floor division keeps times before 1970 right.
    std::int64_t ms = record.timeMicros / 1000;
    int micros = int(record.timeMicros % 1000);
    // -1 µs divides to 0 ms with -1 left over, and becomes -1 ms and 999 µs.
    if (micros < 0) {
        micros += 1000;
        ms -= 1;
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    QString time = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The digits follow the milliseconds directly: .123 and 5 µs give .123005.
    if (micros != 0)
        time += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));

    const QString level = QLatin1Char('[') + QLatin1String(record.level.name) + QLatin1Char(']');
    QStringList lines;
    lines << time + QLatin1Char(' ') + level.rightJustified(kLevelFieldWidth, QLatin1Char(' ')) + QStringLiteral(" [")
                 + record.loggerName + QStringLiteral("] ") + record.message;
    if (record.error)
        lines << *record.error;
    if (record.stackTrace)
        lines << *record.stackTrace;
    return lines;
}

void printLogRecord(const LogRecord &record)
{
    const QStringList lines = formatLogRecord(record);
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void silenceLogging()
{
    setRootLevel(kOff);
    // Listeners are replaced by the printer alone; with the root at OFF it
    // never receives anything, which is the point.
    {
        QMutexLocker lock(&registry().mutex);
        registry().listeners.clear();
    }
    // onRecord locks the same mutex, so the block above must have let it go.
    onRecord(printLogRecord);
}

} // namespace logging
