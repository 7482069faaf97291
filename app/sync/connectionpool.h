#pragma once
// One writer and a few readers on a database file, for one thread. Reads go
// to a reader (WAL lets them run beside a write); writes go to the writer
// under the file's process-wide write lock, which the caller awaits.
// Commits of every connection are reported to the file's update hub.

#include "sync/sqliteconnection.h"
#include "sync/updatehub.h"
#include "sync/writelock.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class ConnectionPool {
public:
    static constexpr int kDefaultReaders = 2;

    ConnectionPool(QString path, SqliteOpenOptions options, int readers = kDefaultReaders);
    ~ConnectionPool();

    // Opens every connection (the sync core is registered first). Throws.
    void open();
    bool isOpen() const { return m_writer != nullptr; }
    const QString &path() const { return m_path; }
    const SqliteOpenOptions &options() const { return m_options; }
    // A connection that reads as the pool's readers do (the file's journal mode left as the writer set it,
    // queries only), for a reader of its own beside the pool's. Throws.
    static std::unique_ptr<SqliteConnection> openReader(const QString &path, SqliteOpenOptions options);

    SqliteConnection &reader();
    // Only with the write lock held.
    SqliteConnection &writer();
    WriteLock &writeLock() { return *m_writeLock; }
    UpdateHub &hub() { return *m_hub; }

    SqlRows read(const QString &sql, const SqlParams &params = {});
    // Calls fn with every connection of an open pool (to define a function on each).
    void forEachConnection(const std::function<void(SqliteConnection &)> &fn);
    // Gives back the pages the readers keep cached (SQLite reads them from
    // the file again when needed).
    void releaseReaderCaches();
    std::optional<SqlRow> readOne(const QString &sql, const SqlParams &params = {});

    // Runs fn on the writer inside BEGIN IMMEDIATE ... COMMIT under the write
    // lock; rolls back and rethrows when fn throws.
    QCoro::Task<void> writeTransaction(std::function<void(SqliteConnection &)> fn);
    // One transaction in steps: step runs again after each turn of this
    // thread's event loop until it gives false, then the transaction
    // commits. The lock is held from the first step to the commit, so no
    // other write comes in between; a step that throws, or the task's end
    // before the last step, rolls all of it back.
    QCoro::Task<void> writeTransactionInSteps(std::function<bool(SqliteConnection &)> step);
    // The same, holding the lock without a transaction.
    QCoro::Task<void> writeLocked(std::function<void(SqliteConnection &)> fn);
    // Blocking forms, for code outside an event loop (benchmarks, tools).
    void writeTransactionBlocking(const std::function<void(SqliteConnection &)> &fn);

    static void runInTransaction(SqliteConnection &c, const std::function<void(SqliteConnection &)> &fn);

private:
    QString m_path;
    SqliteOpenOptions m_options;
    int m_readerCount;
    std::unique_ptr<SqliteConnection> m_writer;
    std::vector<std::unique_ptr<SqliteConnection>> m_readers;
    size_t m_nextReader = 0;
    std::shared_ptr<WriteLock> m_writeLock;
    std::shared_ptr<UpdateHub> m_hub;
};
