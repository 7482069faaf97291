/*
 * Logs failures that escape detached tasks, and limits how long a caller waits for a task.
 * awaitWithin() detaches the task inside runToEnd(); that wrapper and a timer share one event, and
 * whichever sets it first decides the answer.
 */
#include "coro.h"

#include "asyncevent.h"
#include "errors.h"
#include "log.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace coro_detail {

void logEscapedException(const QString &taskName)
{
    logging::logger(QStringLiteral("Tasks"))
        .warning(QStringLiteral("Unhandled failure in task ") + taskName, describeCurrentException());
}

} // namespace coro_detail

namespace {

// Held through a shared pointer, because a task that overruns its limit still uses it after the
// waiter has gone.
struct Race {
    AsyncEvent decided;
    bool ended = false;
    std::exception_ptr failure;
};

QCoro::Task<void> runToEnd(QCoro::Task<void> task, std::shared_ptr<Race> race)
{
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (race->decided.isSet()) {
        // Past the limit nobody waits: the failure goes to the log.
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    race->ended = true;
    race->failure = failure;
    race->decided.set();
}

} // namespace

QCoro::Task<bool> awaitWithin(QString taskName, QCoro::Task<void> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<Race>();
    detachTask(taskName, runToEnd(std::move(task), race));
    if (!race->decided.isSet()) {
        // The timer hangs on this local object, so it is dropped with it once the task has ended
        // in time.
        QObject context;
        QTimer::singleShot(limit, &context, [race] { race->decided.set(); });
        co_await race->decided.wait();
    }
    if (race->failure)
        std::rethrow_exception(race->failure);
    co_return copyOf(race->ended);
}
