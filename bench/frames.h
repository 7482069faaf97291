#pragma once
// The frames a window draws, for the programs that time what reaches the
// screen: each frame's number of synchronisation (the step in which the
// render thread takes the scene from the main thread) and the instant it
// was swapped to the screen, both taken on the render thread, so that a busy
// main thread does not delay the figures.
//
// Waits run the event loop and sleep only until the next event: a frame
// swapped wakes them. (QTest::qWaitFor sleeps 10 ms between its looks, which
// rounded every figure up to its steps and held back the main thread's work
// while it slept.)
//
//   DrawnFrames frames(view);
//   const DrawnFrames::Mark from = frames.mark();
//   model.change();
//   const std::optional<double> ms = frames.waitFrameMs(from, 10000);

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Nanoseconds on the monotonic clock, comparable between threads and processes.
inline qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the event loop until test() holds, at most timeoutMs; whether it held. Between its looks it waits for
// the next event rather than for a fixed time.
inline bool spinUntil(const std::function<bool()> &test, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    // Wakes the wait when nothing else comes.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!test()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

class DrawnFrames {
public:
    // A point to time from: the synchronisations so far and the instant.
    struct Mark {
        int sync = 0;
        qint64 ns = 0;
    };

    // The frames' record lives as long as the window's connections to it: the render thread may still draw
    // while the window goes, after this object.
    explicit DrawnFrames(QQuickWindow &window) : m_state(std::make_shared<State>())
    {
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window,
                         [state = m_state] { ++state->syncs; }, Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [state = m_state] {
                const qint64 at = monotonicNs();
                const std::lock_guard lock(state->mutex);
                if (state->swaps.empty() && state->onFirstSwap)
                    state->onFirstSwap();
                state->swaps.push_back({state->syncs.load(), at});
            },
            Qt::DirectConnection);
        // A queued call for each frame wakes a wait on the main thread.
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [] {}, Qt::QueuedConnection);
    }
    // Run on the render thread as the first frame is swapped (before any wait sees it).
    void onFirstSwap(std::function<void()> run)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->onFirstSwap = std::move(run);
    }
    // The synchronisations so far: a frame of a later one shows what the main thread holds now.
    int syncs() const { return m_state->syncs.load(); }
    Mark mark() const { return {syncs(), monotonicNs()}; }
    // The instant of the first frame drawn from a synchronisation after the one given.
    std::optional<qint64> frameAfter(int sync) const
    {
        const std::lock_guard lock(m_state->mutex);
        for (const Swap &s : m_state->swaps)
            if (s.sync > sync)
                return s.ns;
        return std::nullopt;
    }
    // Milliseconds from the mark to the first frame drawn after it, waiting for it at most timeoutMs;
    // nullopt when none came.
    std::optional<double> waitFrameMs(const Mark &from, int timeoutMs) const
    {
        if (!spinUntil([&] { return frameAfter(from.sync).has_value(); }, timeoutMs))
            return std::nullopt;
        return (*frameAfter(from.sync) - from.ns) / 1e6;
    }

private:
    struct Swap {
        int sync;
        qint64 ns;
    };
    struct State {
        std::atomic<int> syncs{0};
        std::mutex mutex;
        std::vector<Swap> swaps;
        std::function<void()> onFirstSwap;
    };
    std::shared_ptr<State> m_state;
};
