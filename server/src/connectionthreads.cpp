/*
 * Runs queued jobs in order on threads started on demand and kept until shutdown. One mutex guards
 * the queue and the counts of idle and starting threads, and is released while a job runs.
 */
#include "connectionthreads.h"

ConnectionThreads::~ConnectionThreads()
{
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> job)
{
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    // Past the cap a connection waits for a thread to come free.
    if (m_jobs.size() > m_idle + m_starting && m_threads.size() < m_maxThreads) {
        // Counted before the thread runs, so a second job queued meanwhile (2 > 0 + 1) starts
        // another.
        ++m_starting;
        m_threads.emplace_back([this] { work(); });
    }
    noteWaiting();
    m_wake.notify_one();
}

void ConnectionThreads::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Joined outside the lock, which the workers need to finish; a second call finds nothing
        // to join.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto &thread : threads)
        thread.join();
}

void ConnectionThreads::noteWaiting()
{
    m_waiting = m_jobs.size() > m_idle + m_starting;
}

void ConnectionThreads::work()
{
    std::unique_lock lock(m_mutex);
    --m_starting;
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        --m_idle;
        // Stopping ends a thread only once the queue is empty.
        if (m_jobs.empty())
            return;
        auto job = std::move(m_jobs.front());
        m_jobs.pop_front();
        noteWaiting();
        lock.unlock();
        job();
        lock.lock();
    }
}
