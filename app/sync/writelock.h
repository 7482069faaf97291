#pragma once
// The database's one write lock, shared by every thread of the process that
// writes the same file. Waiting is asynchronous: `co_await lock.acquire()`
// suspends the coroutine and resumes it on its own thread's event loop once
// the lock is granted, so the GUI thread never blocks on the sync worker's
// transaction. Holders are served in the order they asked.

#include <QString>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class WriteLock {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(WriteLock *lock) : m_lock(lock) {}
        Guard(Guard &&o) noexcept : m_lock(std::exchange(o.m_lock, nullptr)) {}
        Guard &operator=(Guard &&o) noexcept
        {
            if (this != &o) {
                release();
                m_lock = std::exchange(o.m_lock, nullptr);
            }
            return *this;
        }
        ~Guard() { release(); }
        void release()
        {
            if (m_lock)
                std::exchange(m_lock, nullptr)->unlock();
        }
        bool holds() const { return m_lock != nullptr; }

    private:
        WriteLock *m_lock = nullptr;
    };

    class Awaiter {
    public:
        explicit Awaiter(WriteLock *lock) : m_lock(lock) {}
        bool await_ready() { return m_lock->tryLock(); }
        bool await_suspend(std::coroutine_handle<> h);
        Guard await_resume() { return Guard(m_lock); }

    private:
        WriteLock *m_lock;
    };

    // The process-wide lock of a database file.
    static std::shared_ptr<WriteLock> forPath(const QString &path);

    Awaiter acquire() { return Awaiter(this); }
    // Blocking form, for code that runs outside any event loop (benchmarks,
    // start-up before the loop runs). Never call it on the GUI thread while
    // another thread may hold the lock for long.
    Guard acquireBlocking();
    bool tryLock();

private:
    friend class Guard;
    void unlock();

    std::mutex m_mutex;
    bool m_held = false;
    std::deque<std::function<void()>> m_waiters;
};
