#pragma once
// Helpers for coroutine code.
//
// GCC 12 moves from whatever a `co_return` names directly, a member
// (`co_return m_state;`) or a member through a local (`co_return p->value;`)
// included, which empties the object the coroutine meant to leave alone.
// Return such values through copyOf(), which hands co_return a temporary.
// tests/lint checks the sources for the pattern.
//
// A task that nobody awaits loses its exception: QCoro drops it with the
// frame. Start such tasks with detachTask(), which logs whatever escapes as a
// WARNING naming the task, so no failure goes unseen.
//
// A step that depends on the desktop may never end (a compositor that never
// answers): awaitWithin() waits for it at most a given time.

#include <QString>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>

template <class T>
T copyOf(const T &value)
{
    return value;
}

namespace coro_detail {
// Logs the exception in flight under the task's name; call it from a catch block.
void logEscapedException(const QString &taskName);

template <class T>
QCoro::Task<void> awaitLogged(QString taskName, QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logEscapedException(taskName);
    }
}
} // namespace coro_detail

// Runs the task to its end without a caller waiting for it.
template <class T>
void detachTask(const QString &taskName, QCoro::Task<T> task)
{
    coro_detail::awaitLogged(taskName, std::move(task));
}

// Waits for the task at most limit: true when it ended in time (a failure in time is rethrown here), false when
// the limit passed first; the task then runs on unawaited, and a later failure is logged as detachTask logs it.
// Main thread only.
QCoro::Task<bool> awaitWithin(QString taskName, QCoro::Task<void> task, std::chrono::milliseconds limit);
