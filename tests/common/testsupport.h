#pragma once
// Small helpers shared by the tests.

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <exception>
#include <functional>

// Runs a task to its end on a nested event loop and gives back its result.
// A failure is printed before it is rethrown, since QtTest only says that
// something was thrown.
template <class T>
T runTask(QCoro::Task<T> task)
{
    try {
        return QCoro::waitFor(std::move(task));
    } catch (const std::exception &e) {
        qWarning("task failed: %s", e.what());
        throw;
    }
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
