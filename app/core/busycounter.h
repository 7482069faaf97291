#pragma once
// The app-wide count of running operations that open an outside window
// (share sheet, file dialog, browser). The desktop panel does not hide on
// losing focus while it is above 0. Each operation lowers it 600 ms after
// its end, when the focus has come back from the outside window; the
// operation's caller has its answer at once and does not wait for that.
// Main thread only.

#include <QObject>

#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <exception>
#include <optional>

class BusyCounter : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReleaseDelay{600};

    static BusyCounter &instance();
    int count() const { return m_count; }
    void raise();
    // Never below 0.
    void lower();
    // Lowers the count once delay has passed.
    void lowerAfter(std::chrono::milliseconds delay);

signals:
    void countChanged(int count);

private:
    BusyCounter() = default;
    int m_count = 0;
};

template <class T>
QCoro::Task<T> runWithBusyCounter(QCoro::Task<T> task, std::chrono::milliseconds releaseDelay = BusyCounter::kReleaseDelay)
{
    BusyCounter::instance().raise();
    std::exception_ptr failure;
    std::optional<T> result;
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        failure = std::current_exception();
    }
    BusyCounter::instance().lowerAfter(releaseDelay);
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*result);
}

QCoro::Task<void> runWithBusyCounter(QCoro::Task<void> task,
                                     std::chrono::milliseconds releaseDelay = BusyCounter::kReleaseDelay);
