/*
 * Lends connections to threads and blocks when all are out. m_open counts idle and leased ones
 * together, so it changes only when a connection is opened or dropped.
 */
#include "pgpool.h"

PgPool::PgPool(std::string conninfo, int maxConnections)
    : m_conninfo(std::move(conninfo)), m_maxConnections(maxConnections)
{
}

PgPool::Lease PgPool::acquire()
{
    std::unique_lock lock(m_mutex);
    m_available.wait(lock, [this] { return !m_idle.empty() || m_open < m_maxConnections; });
    if (!m_idle.empty()) {
        auto conn = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(conn));
    }
    // The slot is taken before unlocking, so others cannot exceed the maximum while this thread
    // connects without holding up the pool.
    ++m_open;
    lock.unlock();
    auto conn = std::make_unique<PgConnection>(m_conninfo);
    if (!conn->isOpen()) {
        const std::string message = conn->errorMessage();
        // Gives the slot back: with nullptr, release lowers m_open and wakes a waiter.
        release(nullptr);
        throw PgError{"08006", "could not connect to the database: " + message, std::nullopt, std::nullopt};
    }
    return Lease(*this, std::move(conn));
}

void PgPool::release(std::unique_ptr<PgConnection> conn)
{
    std::lock_guard lock(m_mutex);
    // A connection that sent a large statement holds a buffer of its size; a new one starts small.
    if (conn && conn->isOpen() && PQtransactionStatus(conn->handle()) == PQTRANS_IDLE && !conn->sentLargeStatement())
        m_idle.push_back(std::move(conn));
    else
        --m_open;
    m_available.notify_one();
}
