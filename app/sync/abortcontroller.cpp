/*
 * Runs a one-shot stop handshake: a request sets a flag and emits a signal, and waiters suspend on
 * an event that the stopped side sets.
 */
#include "abortcontroller.h"

#include <QTimer>

void AbortController::requestAbort()
{
    if (m_aborted)
        return;
    // Set before the emit, so a slot that calls back in returns at once.
    m_aborted = true;
    emit abortRequested();
}

QCoro::Task<void> AbortController::abort()
{
    requestAbort();
    co_await m_done.wait();
}

QCoro::Task<void> AbortController::waitDone()
{
    co_await m_done.wait();
}

QCoro::Task<void> sleepUnlessAborted(std::chrono::milliseconds delay, std::shared_ptr<AbortController> controller)
{
    if (controller->isAborted())
        co_return;
    auto woken = std::make_shared<AsyncEvent>();
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [woken] { woken->set(); });
    // With the timer as context object, this connection ends when the coroutine's frame does.
    QObject::connect(controller.get(), &AbortController::abortRequested, &timer, [woken] { woken->set(); });
    timer.start(delay);
    co_await woken->wait();
}
