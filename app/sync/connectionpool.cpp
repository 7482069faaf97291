/*
 * Opens the connections of one database file and routes work to them: reads rotate over the
 * readers, while writes wait for the file's lock and then run on the writer. open() must come
 * first; until then writer() throws, and so does reader(), which falls back to the writer when
 * there are no readers. The plain transaction forms, awaited and blocking, share
 * runInTransaction(), while the stepped form keeps its transaction in an object that lives across
 * suspensions.
 */
#include "connectionpool.h"

#include "core/errors.h"
#include "sync/syncextension.h"

#include <QCoro/QCoroTimer>
#include <sqlite3.h>

#include <chrono>

namespace {

// An open transaction that rolls back unless it was committed: also when
// the coroutine holding it is destroyed between two steps.
class OpenTransaction {
public:
    explicit OpenTransaction(SqliteConnection &c) : m_conn(c)
    {
        // IMMEDIATE takes SQLite's write lock now instead of at the first write. If this throws,
        // the object was never built and its destructor does not run.
        m_conn.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~OpenTransaction()
    {
        // SQLite can end a transaction by itself after some errors, so its state is asked before
        // rolling back.
        if (m_open && m_conn.inTransaction()) {
            try {
                m_conn.executeScript(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // Nothing more can be done here; the next BEGIN reports it.
            }
        }
    }
    OpenTransaction(const OpenTransaction &) = delete;
    OpenTransaction &operator=(const OpenTransaction &) = delete;
    void commit()
    {
        m_conn.executeScript(QStringLiteral("COMMIT"));
        // Cleared only once COMMIT succeeded, so a failed commit is still rolled back by the
        // destructor.
        m_open = false;
    }

private:
    SqliteConnection &m_conn;
    bool m_open = true;
};

} // namespace

// m_path is declared before the lock and the hub, so it is already set when they are looked up by
// it.
ConnectionPool::ConnectionPool(QString path, SqliteOpenOptions options, int readers)
    : m_path(std::move(path)), m_options(options), m_readerCount(readers),
      m_writeLock(WriteLock::forPath(m_path)), m_hub(UpdateHub::forPath(m_path))
{
}

ConnectionPool::~ConnectionPool() = default;

void ConnectionPool::open()
{
    if (m_writer)
        return;
    registerSyncExtension();
    const auto report = [hub = m_hub](const TableChanges &changes) { hub->post(changes); };
    // The writer opens first because the readers skip the switch to WAL and rely on it being done.
    auto writer = SqliteConnection::open(m_path, m_options);
    writer->setCommitListener(report);
    std::vector<std::unique_ptr<SqliteConnection>> readers;
    for (int i = 0; i < m_readerCount; ++i) {
        auto r = openReader(m_path, m_options);
        r->setCommitListener(report);
        readers.push_back(std::move(r));
    }
    // The members are set only after every connection has opened, so a throw above leaves the pool
    // closed and open() can be tried again.
    m_readers = std::move(readers);
    m_writer = std::move(writer);
}

std::unique_ptr<SqliteConnection> ConnectionPool::openReader(const QString &path, SqliteOpenOptions options)
{
    options.wal = false; // the writer already switched the file
    auto r = SqliteConnection::open(path, options);
    r->executeScript(QStringLiteral("PRAGMA query_only = TRUE"));
    return r;
}

SqliteConnection &ConnectionPool::reader()
{
    if (m_readers.empty())
        return writer();
    SqliteConnection &r = *m_readers[m_nextReader];
    // With two readers the index runs 0, 1, 0, 1.
    m_nextReader = (m_nextReader + 1) % m_readers.size();
    return r;
}

SqliteConnection &ConnectionPool::writer()
{
    if (!m_writer)
        throw StateError(QStringLiteral("The database is not open"));
    return *m_writer;
}

void ConnectionPool::releaseReaderCaches()
{
    for (auto &r : m_readers)
        sqlite3_db_release_memory(r->handle());
}

void ConnectionPool::forEachConnection(const std::function<void(SqliteConnection &)> &fn)
{
    if (m_writer)
        fn(*m_writer);
    for (auto &r : m_readers)
        fn(*r);
}

SqlRows ConnectionPool::read(const QString &sql, const SqlParams &params) { return reader().query(sql, params); }

std::optional<SqlRow> ConnectionPool::readOne(const QString &sql, const SqlParams &params)
{
    return reader().queryOne(sql, params);
}

void ConnectionPool::runInTransaction(SqliteConnection &c, const std::function<void(SqliteConnection &)> &fn)
{
    if (c.inTransaction()) {
        // Nested: a savepoint keeps the outer transaction intact on failure.
        c.executeScript(QStringLiteral("SAVEPOINT nested"));
        try {
            fn(c);
        } catch (...) {
            // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack, so RELEASE
            // must follow to remove it.
            c.executeScript(QStringLiteral("ROLLBACK TO nested; RELEASE nested"));
            throw;
        }
        c.executeScript(QStringLiteral("RELEASE nested"));
        return;
    }
    c.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        fn(c);
        c.executeScript(QStringLiteral("COMMIT"));
    } catch (...) {
        // A COMMIT that fails may leave the transaction open, while other errors may have closed
        // it already; a ROLLBACK without a transaction would throw and hide the first error.
        if (c.inTransaction())
            c.executeScript(QStringLiteral("ROLLBACK"));
        throw;
    }
}

QCoro::Task<void> ConnectionPool::writeTransaction(std::function<void(SqliteConnection &)> fn)
{
    WriteLock::Guard guard = co_await m_writeLock->acquire();
    runInTransaction(writer(), fn);
}

QCoro::Task<void> ConnectionPool::writeTransactionInSteps(std::function<bool(SqliteConnection &)> step)
{
    WriteLock::Guard guard = co_await m_writeLock->acquire();
    SqliteConnection &c = writer();
    if (c.inTransaction())
        throw StateError(QStringLiteral("A stepped transaction cannot run inside another"));
    // Declared after the guard and so destroyed before it: a rollback is finished by the time the
    // lock is released.
    OpenTransaction transaction(c);
    // The zero wait gives the event loop a turn between steps. A step that answers true, true,
    // false runs three times with two waits.
    while (step(c))
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    transaction.commit();
}

QCoro::Task<void> ConnectionPool::writeLocked(std::function<void(SqliteConnection &)> fn)
{
    WriteLock::Guard guard = co_await m_writeLock->acquire();
    fn(writer());
}

void ConnectionPool::writeTransactionBlocking(const std::function<void(SqliteConnection &)> &fn)
{
    WriteLock::Guard guard = m_writeLock->acquireBlocking();
    runInTransaction(writer(), fn);
}
