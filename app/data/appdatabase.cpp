#include "appdatabase.h"

#include "core/errors.h"
#include "core/log.h"
#include "data/watchquery.h"
#include "sync/syncdatabase.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>

#include <vector>

namespace db {
namespace {

// The bodies of a list's rows, which the list keeps as references (CompactText::keptElsewhere), read again by
// table and id when shown or searched. Read from whichever thread asks, each read on a connection of its own
// while it runs: reads from several threads (a search's texts made on a few) go side by side.
class KeptBodies final : public CompactTextSource {
public:
    KeptBodies(QString path, SqliteOpenOptions options) : m_path(std::move(path)), m_options(options) {}

    QList<QString> read(const QList<QByteArray> &places) override
    {
        QList<QString> texts(places.size());
        QHash<QString, QList<qsizetype>> byTable;
        QStringList ids(places.size());
        for (qsizetype i = 0; i < places.size(); ++i) {
            if (const auto where = tableAndIdOfPlace(places.at(i))) {
                byTable[where->first].append(i);
                ids[i] = where->second;
            }
        }
        std::unique_ptr<SqliteConnection> conn;
        try {
            conn = takeConnection();
            for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
                for (qsizetype from = 0; from < it->size(); from += kIdsPerRead)
                    readSome(*conn, it.key(), it->mid(from, kIdsPerRead), ids, texts);
            }
        } catch (...) {
            // The texts not read stay null: a screen shows nothing for them, a write refuses them.
            logging::logger(QStringLiteral("AppDatabase"))
                .warning(QStringLiteral("Stored bodies could not be read"), describeCurrentException());
        }
        if (conn)
            giveBack(std::move(conn));
        return texts;
    }

private:
    static constexpr qsizetype kIdsPerRead = 500;
    // Connections kept open between reads: one, as most reads come one at a time (a read beside it opens
    // one of its own for the while, rather than hold another connection's cache for ever).
    static constexpr size_t kKeptConnections = 1;

    std::unique_ptr<SqliteConnection> takeConnection()
    {
        {
            QMutexLocker lock(&m_mutex);
            if (!m_idle.empty()) {
                std::unique_ptr<SqliteConnection> conn = std::move(m_idle.back());
                m_idle.pop_back();
                return conn;
            }
        }
        return ConnectionPool::openReader(m_path, m_options);
    }
    void giveBack(std::unique_ptr<SqliteConnection> conn)
    {
        QMutexLocker lock(&m_mutex);
        if (m_idle.size() < kKeptConnections)
            m_idle.push_back(std::move(conn));
    }

    static void readSome(SqliteConnection &conn, const QString &table, const QList<qsizetype> &which,
                         const QStringList &ids, QList<QString> &texts)
    {
        if (which.size() == 1) {
            const auto row = conn.queryOne(QStringLiteral("SELECT \"prompt\" FROM \"%1\" WHERE \"id\" = ?").arg(table),
                                           {ids.at(which.front())});
            if (row && !row->at(0).isNull())
                texts[which.front()] = row->at(0).toText();
            return;
        }
        QJsonArray list;
        for (const qsizetype i : which)
            list.append(ids.at(i));
        const SqlRows rows = conn.query(
            QStringLiteral("SELECT \"id\", \"prompt\" FROM \"%1\" WHERE \"id\" IN (SELECT value FROM json_each(?))")
                .arg(table),
            {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
        QHash<QString, QString> byId;
        byId.reserve(rows.size());
        for (const SqlRow &row : rows) {
            if (!row.at(1).isNull())
                byId.insert(row.at(0).toText(), row.at(1).toText());
        }
        for (const qsizetype i : which)
            texts[i] = byId.value(ids.at(i));
    }

    const QString m_path;
    const SqliteOpenOptions m_options;
    QMutex m_mutex;
    std::vector<std::unique_ptr<SqliteConnection>> m_idle;
};

} // namespace

AppDatabase::AppDatabase(SyncDatabase &sync, QObject *parent) : QObject(parent), m_sync(sync)
{
    connect(&sync.hub(), &UpdateHub::mappedNotice, &m_throttle, &NoticeThrottle::push);
    connect(&m_throttle, &NoticeThrottle::notice, this,
            [this](const UpdateNotification &n) {
                emit tablesUpdated(n.tables());
                emit changesCommitted(n.changes());
            });
}

AppDatabase::~AppDatabase()
{
    if (m_bodySource)
        CompactText::removeSource(m_bodySource);
}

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
    if (!m_bodySource) {
        m_bodySource = CompactText::addSource(std::make_shared<KeptBodies>(m_sync.path(), m_sync.pool().options()));
        m_sync.pool().forEachConnection([n = m_bodySource](SqliteConnection &c) { c.defineTextReference(n); });
    }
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
