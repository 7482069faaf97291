#pragma once
// The app's typed database over the sync database's connections. It is
// created at once and opens on first use: it waits for the sync database,
// then makes sure the four tables exist. Commits of any connection on the
// file (the app's, the sync worker's, the core's own) reach it as table
// notices, throttled, and re-run the watch queries that read those tables.

#include "data/batch.h"
#include "sync/updatenotification.h"

#include <QObject>
#include <QSet>

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include <QCoro/QCoroTask>
#endif

class SyncDatabase;

namespace db {

class WatchQuery;

class AppDatabase : public QObject {
    Q_OBJECT
public:
    static constexpr int kSchemaVersion = 3;

    explicit AppDatabase(SyncDatabase &sync, QObject *parent = nullptr);
    ~AppDatabase() override;

    int schemaVersion() const { return kSchemaVersion; }
    // prompt_categories, prompt_entries, prompt_categories_local,
    // prompt_entries_local.
    const QStringList &tables() const { return allTableNames(); }
    SyncDatabase &syncDatabase() const { return m_sync; }

    QCoro::Task<void> ensureOpen();
    bool isOpen() const { return m_open; }

    QCoro::Task<SqlRows> query(QString sql, SqlParams params = {});
    // Reads now; the database must be open.
    SqlRows select(const QString &sql, const SqlParams &params = {});
    // After a read of a whole table: the pages it brought into the readers'
    // caches (a few megabytes) are given back rather than kept for good.
    void releaseReadCaches();

    // Runs the batch in one write transaction; one of more than
    // kBatchOpsInOnePiece writes runs in steps of about kBatchStepBudgetMs
    // between turns of the event loop, holding the write lock throughout.
    QCoro::Task<void> run(Batch batch);
    static constexpr size_t kBatchOpsInOnePiece = 8;
    static constexpr qint64 kBatchStepBudgetMs = 25;
    QCoro::Task<void> transaction(std::function<void(SqliteConnection &)> fn);
    // One write transaction run in steps between turns of the event loop,
    // for writes too large to run in one piece on the GUI thread: step runs
    // until it gives false (ConnectionPool::writeTransactionInSteps).
    QCoro::Task<void> transactionInSteps(std::function<bool(SqliteConnection &)> step);

    // A query re-run whenever one of the tables changes; owned by parent.
    WatchQuery *watch(QString sql, SqlParams params, QSet<QString> tables, QObject *parent);

signals:
    // App table names of the commits since the last notice.
    void tablesUpdated(const QSet<QString> &tables);
    // The same notice with the changed rows by id where they are known.
    void changesCommitted(const TableChanges &changes);

private:
    void migrate(SqliteConnection &conn);

    SyncDatabase &m_sync;
    bool m_open = false;
    // The source of the bodies that lists keep as references, while the database is open.
    quint32 m_bodySource = 0;
    NoticeThrottle m_throttle;
};

} // namespace db
