/*
 * Keeps the count of running outside-window operations and wraps a task so that the count is
 * raised before it and lowered after it.
 */
#include "core/busycounter.h"

#include <QTimer>

BusyCounter &BusyCounter::instance()
{
    static BusyCounter counter;
    return counter;
}

void BusyCounter::raise()
{
    ++m_count;
    emit countChanged(m_count);
}

void BusyCounter::lower()
{
    if (m_count == 0)
        return;
    --m_count;
    emit countChanged(m_count);
}

void BusyCounter::lowerAfter(std::chrono::milliseconds delay)
{
    QTimer::singleShot(delay, this, [this] { lower(); });
}

QCoro::Task<void> runWithBusyCounter(QCoro::Task<void> task, std::chrono::milliseconds releaseDelay)
{
    BusyCounter::instance().raise();
    // Held back until the lowering is scheduled, so that a failed task does not leave the count
    // raised.
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    BusyCounter::instance().lowerAfter(releaseDelay);
    if (failure)
        std::rethrow_exception(failure);
}
