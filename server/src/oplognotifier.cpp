/*
 * Turns PostgreSQL notifications into a generation counter that other threads can wait on.
 * Starting opens a connection of its own and hands it to one thread, which raises the counter and
 * wakes the waiters. A waiter reads the generation first, does its work, then waits with that
 * number, so a change in between ends the wait at once.
 */
#include "oplognotifier.h"

#include "pgconnection.h"

#include <libpq-fe.h>
#include <sys/select.h>

namespace {
// 0.2 seconds: about the longest an idle thread takes to notice m_stopping, and so what stop() may
// wait in join.
constexpr long kPollMicros = 200000;
constexpr const char *kListen = "LISTEN brindlewick_sync";
} // namespace

OplogNotifier::OplogNotifier(std::string conninfo) : m_conninfo(std::move(conninfo)) {}

OplogNotifier::~OplogNotifier()
{
    stop();
}

void OplogNotifier::start()
{
    PGconn *conn = PQconnectdb(m_conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied before PQfinish, which frees the connection and its message text.
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw PgError{"08006", "could not connect to the database: " + message, std::nullopt, std::nullopt};
    }
    PGresult *result = PQexec(conn, kListen);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) {
        PQfinish(conn);
        throw PgError{"08006", "LISTEN failed", std::nullopt, std::nullopt};
    }
    m_conn = conn;
    m_thread = std::thread([this] { run(); });
}

void OplogNotifier::stop()
{
    m_stopping = true;
    // The flag is set first and wakeAll takes the mutex, so a waiter that saw the old flag is
    // already waiting when the notify comes.
    wakeAll();
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, because run() uses the connection until it returns. A second
    // stop() finds nullptr and does nothing here.
    if (m_conn) {
        PQfinish(static_cast<PGconn *>(m_conn));
        m_conn = nullptr;
    }
}

uint64_t OplogNotifier::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void OplogNotifier::waitForChange(uint64_t seen, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return m_generation != seen || m_stopping; });
}

void OplogNotifier::wakeAll()
{
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

void OplogNotifier::run()
{
    auto *conn = static_cast<PGconn *>(m_conn);
    const int socket = PQsocket(conn);
    while (!m_stopping) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket, &readable);
        timeval timeout{0, kPollMicros};
        if (select(socket + 1, &readable, nullptr, nullptr, &timeout) <= 0)
            continue;
        if (PQconsumeInput(conn) == 0) {
            // The listening connection broke: keep the streams polling rather than stalling.
            std::lock_guard lock(m_mutex);
            ++m_generation;
            m_changed.notify_all();
            break;
        }
        bool changed = false;
        // Drains the whole queue, so three notifications read together raise the generation once.
        while (PGnotify *note = PQnotifies(conn)) {
            changed = true;
            PQfreemem(note);
        }
        if (changed) {
            std::lock_guard lock(m_mutex);
            ++m_generation;
            m_changed.notify_all();
        }
    }
}
