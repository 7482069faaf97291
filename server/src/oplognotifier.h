#pragma once
// Wakes the sync streams when the op log or a write checkpoint changes. A thread LISTENs on the
// channel the op-log triggers notify at commit; every notification bumps a generation counter.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class OplogNotifier {
public:
    explicit OplogNotifier(std::string conninfo);
    ~OplogNotifier();

    // Throws PgError when the listening connection cannot be opened.
    void start();
    void stop();

    uint64_t generation() const;
    // Returns when the generation differs from `seen`, the notifier stops, or the timeout passes.
    void waitForChange(uint64_t seen, std::chrono::milliseconds timeout);
    bool isStopping() const { return m_stopping; }
    // Wakes waiting streams now (server shutdown).
    void wakeAll();

private:
    void run();

    std::string m_conninfo;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    uint64_t m_generation = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    void *m_conn = nullptr;
};
