/*
 * Passes one lock per path from holder to holder. Coroutines and blocking callers share a single
 * queue of callbacks, and unlock() runs the front one without clearing m_held, so a newcomer
 * cannot slip in between.
 */
#include "writelock.h"

#include "core/threadcontext.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <condition_variable>


std::shared_ptr<WriteLock> WriteLock::forPath(const QString &path)
{
    static std::mutex mutex;
    // Weak entries let a lock go with its last user. A Guard holds a plain pointer, so the shared
    // pointer must outlive it.
    static QHash<QString, std::weak_ptr<WriteLock>> locks;
    std::lock_guard guard(mutex);
    auto lock = locks.value(path).lock();
    if (!lock) {
        lock = std::make_shared<WriteLock>();
        locks.insert(path, lock);
    }
    return lock;
}

bool WriteLock::tryLock()
{
    std::lock_guard guard(m_mutex);
    if (m_held)
        return false;
    m_held = true;
    return true;
}

bool WriteLock::Awaiter::await_suspend(std::coroutine_handle<> h)
{
    QPointer<QObject> dispatcher = threadContext();
    std::lock_guard guard(m_lock->m_mutex);
    // The holder may have let go since await_ready() failed; queued now, this coroutine would have
    // nobody to wake it.
    if (!m_lock->m_held) {
        m_lock->m_held = true;
        return false; // granted after all: go on without suspending
    }
    m_lock->m_waiters.push_back([dispatcher, h] {
        if (dispatcher)
            QMetaObject::invokeMethod(dispatcher, [h] { h.resume(); }, Qt::QueuedConnection);
    });
    return true;
}

WriteLock::Guard WriteLock::acquireBlocking()
{
    std::unique_lock guard(m_mutex);
    if (!m_held) {
        m_held = true;
        return Guard(this);
    }
    std::condition_variable cv;
    bool granted = false;
    m_waiters.push_back([&] {
        std::lock_guard g(m_mutex);
        granted = true;
        // Notified under the mutex, so the waiter cannot return and destroy cv before this call
        // ends.
        cv.notify_one();
    });
    cv.wait(guard, [&] { return granted; });
    return Guard(this);
}

void WriteLock::unlock()
{
    std::function<void()> next;
    {
        std::lock_guard guard(m_mutex);
        if (m_waiters.empty()) {
            m_held = false;
            return;
        }
        // The lock passes straight to the next waiter; it stays held.
        next = std::move(m_waiters.front());
        m_waiters.pop_front();
    }
    // Called with the mutex free, since a blocking waiter's callback locks it itself.
    next();
}
