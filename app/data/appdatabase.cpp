#include "appdatabase.h"

#include "data/watchquery.h"
#include "sync/syncdatabase.h"

namespace db {

AppDatabase::AppDatabase(SyncDatabase &sync, QObject *parent) : QObject(parent), m_sync(sync)
{
    connect(&sync.hub(), &UpdateHub::mappedNotice, &m_throttle, &NoticeThrottle::push);
    connect(&m_throttle, &NoticeThrottle::notice, this,
            [this](const UpdateNotification &n) {
                emit tablesUpdated(n.tables());
                emit changesCommitted(n.changes());
            });
}

AppDatabase::~AppDatabase() = default;

QCoro::Task<void> AppDatabase::ensureOpen()
{
    if (m_open)
        co_return;
    auto init = m_sync.waitForInit();
    co_await std::move(init);
    if (m_open)
        co_return;
    auto step = m_sync.pool().writeLocked([this](SqliteConnection &c) { migrate(c); });
    co_await std::move(step);
    m_open = true;
}

void AppDatabase::migrate(SqliteConnection &conn)
{
    const qint64 version = conn.queryOne(QStringLiteral("PRAGMA user_version"))->at(0).toInteger().value_or(0);
    if (version == kSchemaVersion)
        return;
    if (version != 0)
        throw AppException(QStringLiteral("No migration exists for the stored schema version %1").arg(version));
    ConnectionPool::runInTransaction(conn, [](SqliteConnection &c) {
        // Normally the sync core already shows the tables as views, and these
        // statements leave them alone.
        for (const QString &table : allTableNames())
            c.execute(createTableSql(table));
        c.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    });
}

QCoro::Task<SqlRows> AppDatabase::query(QString sql, SqlParams params)
{
    auto open = ensureOpen();
    co_await std::move(open);
    co_return select(sql, params);
}

SqlRows AppDatabase::select(const QString &sql, const SqlParams &params) { return m_sync.pool().read(sql, params); }

void AppDatabase::releaseReadCaches()
{
    if (m_open)
        m_sync.pool().releaseReaderCaches();
}

QCoro::Task<void> AppDatabase::run(Batch batch)
{
    auto open = ensureOpen();
    co_await std::move(open);
    if (batch.isEmpty())
        co_return;
    if (batch.size() <= kBatchOpsInOnePiece) {
        auto write = m_sync.pool().writeTransaction([&batch](SqliteConnection &c) { batch.runOn(c); });
        co_await std::move(write);
        co_return;
    }
    // A large batch (a reorder or a trash of thousands of rows) runs in
    // steps, so that the window keeps drawing while it writes.
    auto shared = std::make_shared<const Batch>(std::move(batch));
    auto next = std::make_shared<size_t>(0);
    auto write = m_sync.pool().writeTransactionInSteps([shared, next](SqliteConnection &c) {
        *next = shared->runOn(c, *next, kBatchStepBudgetMs);
        return *next < shared->size();
    });
    co_await std::move(write);
}

QCoro::Task<void> AppDatabase::transaction(std::function<void(SqliteConnection &)> fn)
{
    auto open = ensureOpen();
    co_await std::move(open);
    auto write = m_sync.pool().writeTransaction(std::move(fn));
    co_await std::move(write);
}

QCoro::Task<void> AppDatabase::transactionInSteps(std::function<bool(SqliteConnection &)> step)
{
    auto open = ensureOpen();
    co_await std::move(open);
    auto write = m_sync.pool().writeTransactionInSteps(std::move(step));
    co_await std::move(write);
}

WatchQuery *AppDatabase::watch(QString sql, SqlParams params, QSet<QString> tables, QObject *parent)
{
    auto *w = new WatchQuery(this, std::move(sql), std::move(params), std::move(tables), parent);
    return w;
}

} // namespace db
