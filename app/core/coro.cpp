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

struct Race {
    AsyncEvent decided;
    bool ended = false;
};

QCoro::Task<void> runToEnd(QCoro::Task<void> task, std::shared_ptr<Race> race)
{
    // Decides the race however the task ends, a failure included.
    struct EndOnExit {
        std::shared_ptr<Race> race;
        ~EndOnExit()
        {
            if (!race->decided.isSet())
                race->ended = true;
            race->decided.set();
        }
    } end{race};
    co_await std::move(task);
}

} // namespace

QCoro::Task<bool> awaitWithin(QString taskName, QCoro::Task<void> task, std::chrono::milliseconds limit)
{
    auto race = std::make_shared<Race>();
    detachTask(taskName, runToEnd(std::move(task), race));
    if (race->decided.isSet())
        co_return copyOf(race->ended);
    QObject context;
    QTimer::singleShot(limit, &context, [race] { race->decided.set(); });
    co_await race->decided.wait();
    co_return copyOf(race->ended);
}
