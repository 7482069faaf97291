#pragma once
// cpp-httplib's task queue, one job per accepted connection: threads are started as connections
// need them, up to a cap, and kept for the next ones. A fixed pool let a few dozen sync streams or
// slow clients take every thread and stop all other requests. While connections wait for a thread,
// idle keep-alive connections give theirs up (see HttpServer).

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ConnectionThreads final : public httplib::TaskQueue {
public:
    explicit ConnectionThreads(size_t maxThreads) : m_maxThreads(maxThreads) {}
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;
    // True while a connection waits for a thread: every thread is taken and the cap reached.
    bool connectionsWaiting() const { return m_waiting.load(std::memory_order_relaxed); }

private:
    void work();
    // Under the lock.
    void noteWaiting();

    const size_t m_maxThreads;
    size_t m_idle = 0;
    // Threads started for queued jobs that have not begun to wait for them yet.
    size_t m_starting = 0;
    bool m_stopping = false;
    std::deque<std::function<void()>> m_jobs;
    std::atomic<bool> m_waiting{false};
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
};
