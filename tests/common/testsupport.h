#pragma once
// Small helpers shared by the tests.

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>

namespace testsupport {

// Row counts for the tests over large libraries. The sanitizer builds run
// every statement many times slower, so there such a test uses a quarter of
// its rows: still thousands, past what a statement journal keeps in memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr int kLargeCountDivisor = 4;
#else
inline constexpr int kLargeCountDivisor = 1;
#endif
constexpr int largeCount(int rows) { return rows / kLargeCountDivisor; }

// Counts the turns of the calling thread's event loop while it lives and
// the work it watches has not ended.
class LoopTurns {
public:
    LoopTurns()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_ended)
                ++m_turns;
        });
        m_timer.start();
    }
    void end() { m_ended = true; }
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    int m_turns = 0;
    bool m_ended = false;
};

template <class T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done,
                         QEventLoop &loop)
{
    try {
        // emplace, not assignment: for an optional T, assigning an empty T
        // would empty the holder itself.
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<void> settle(QCoro::Task<void> task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline void rethrow(const std::exception_ptr &error)
{
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // QtTest only says that something was thrown; say what.
        qWarning("task failed: %s", e.what());
        throw;
    }
}

} // namespace testsupport

// Runs a task to its end on a nested event loop; gives back its result or
// rethrows its failure.
template <class T>
T runTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    testsupport::settle(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    testsupport::rethrow(error);
    return std::move(*result);
}

inline void runTask(QCoro::Task<void> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    testsupport::settle(std::move(task), error, done, loop);
    if (!done)
        loop.exec();
    testsupport::rethrow(error);
}

// The message of the exception fn throws; an empty string when none.
template <class Fn>
QString thrownMessage(Fn &&fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
