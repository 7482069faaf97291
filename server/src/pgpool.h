#pragma once
// A small pool of PostgreSQL connections shared by the request threads. A lease returns its
// connection on destruction; a connection that broke is dropped instead of being reused.

#include "pgconnection.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class PgPool {
public:
    class Lease {
    public:
        Lease(PgPool &pool, std::unique_ptr<PgConnection> conn) : m_pool(pool), m_conn(std::move(conn)) {}
        ~Lease() { m_pool.release(std::move(m_conn)); }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        PgConnection *operator->() const { return m_conn.get(); }
        PgConnection &operator*() const { return *m_conn; }

    private:
        PgPool &m_pool;
        std::unique_ptr<PgConnection> m_conn;
    };

    PgPool(std::string conninfo, int maxConnections);

    // Throws PgError (state 08006) when no connection can be opened.
    Lease acquire();
    const std::string &conninfo() const { return m_conninfo; }

private:
    void release(std::unique_ptr<PgConnection> conn);

    std::string m_conninfo;
    int m_maxConnections;
    int m_open = 0;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    std::mutex m_mutex;
    std::condition_variable m_available;
};
