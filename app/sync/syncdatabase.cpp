/*
 * Opens the sync database in the background, then serves schema changes and small reads of the
 * core's state. create() starts runInit(), which records how initSequence() ended and sets
 * m_initDone, the event that waitForInit() awaits. Opening and later schema changes share
 * updateSchema(), which takes the group's connection lock before it writes. The offline status
 * read from the core goes out through the connection manager.
 */
#include "syncdatabase.h"

#include "core/coro.h"
#include "sync/syncerrors.h"
#include "sync/syncextension.h"

#include <QJsonDocument>

namespace {
constexpr char kMultipleInstancesWarning[] =
    "Multiple instances for the same database have been detected. This can cause unexpected results, please check "
    "your PowerSync client instantiation logic if this is not intentional";
}

SqliteOpenOptions syncDatabaseOpenOptions()
{
    SqliteOpenOptions o;
    o.busyTimeoutMs = 30000;
    o.journalSizeLimit = 6291456;
    o.wal = true;
    o.synchronousNormal = true;
    o.recursiveTriggers = true;
    return o;
}

// m_path is declared before m_pool, so the pool is built on the moved-in path. The logger is kept
// by reference and must outlive this object.
SyncDatabase::SyncDatabase(QString path, const logging::Logger &logger, const SyncSchema &schema)
    : m_path(std::move(path)), m_logger(logger), m_schema(schema),
      m_pool(std::make_unique<ConnectionPool>(m_path, syncDatabaseOpenOptions()))
{
}

SyncDatabase::~SyncDatabase() = default;

std::unique_ptr<SyncDatabase> SyncDatabase::create(const QString &path, const logging::Logger &logger,
                                                   const SyncSchema &schema)
{
    std::unique_ptr<SyncDatabase> db(new SyncDatabase(path, logger, schema));
    // Runs on; its outcome is kept for waitForInit().
    detachTask(QStringLiteral("SyncDatabase.init"), db->runInit());
    return db;
}

QCoro::Task<void> SyncDatabase::waitForInit()
{
    co_await m_initDone.wait();
    if (m_initError)
        std::rethrow_exception(m_initError);
}

QCoro::Task<void> SyncDatabase::runInit()
{
    try {
        co_await initSequence();
    } catch (...) {
        // Stored before the event is set, so a waiter that wakes already sees the failure. The
        // event is set after success and failure alike, or waitForInit() would hang.
        m_initError = std::current_exception();
    }
    m_initDone.set();
}

QCoro::Task<void> SyncDatabase::initSequence()
{
    m_group = acquireDatabaseGroup(m_path);
    if (m_group->instanceCount > 1)
        m_logger.warning(QLatin1String(kMultipleInstancesWarning));
    m_manager = std::make_unique<SyncConnectionManager>();
    m_pool->open();

    QString versionText;
    try {
        const auto row = m_pool->readOne(QStringLiteral("SELECT powersync_rs_version() as version"));
        versionText = row ? row->value(u"version").toText() : QString();
    } catch (const SqliteException &e) {
        throw SqliteException(1, QStringLiteral("The powersync extension is not loaded correctly. Details: ") + e.toString());
    }
    checkExtensionVersion(parseExtensionVersion(versionText, QStringLiteral("version text is not x.y.z")));

    // The core requires a transaction around init and schema changes.
    co_await m_pool->writeTransaction(
        [](SqliteConnection &c) { c.query(QStringLiteral("SELECT powersync_init()")); });
    co_await updateSchema(m_schema);
    refreshOfflineSyncStatus();
}

QCoro::Task<void> SyncDatabase::updateSchema(const SyncSchema &schema)
{
    schema.validate();
    // The lambda owns a copy of the schema because the work may run only after a wait for the
    // lock.
    std::function<QCoro::Task<void>(const LockContext &)> work = [this, schema](const LockContext &) {
        return replaceSchemaLocked(schema);
    };
    auto locked = m_group->connectionLock.lock<void>(std::move(work));
    co_await std::move(locked);
}

QCoro::Task<void> SyncDatabase::replaceSchemaLocked(SyncSchema schema)
{
    // Tested with the lock held, so a connection that went live during the wait still stops the
    // change.
    m_manager->assertNotConnected();
    m_schema = schema;
    const QString json = schema.toJsonText();
    std::function<void(SqliteConnection &)> replace = [json](SqliteConnection &c) {
        c.query(QStringLiteral("SELECT powersync_replace_schema(?)"), {json});
    };
    auto write = m_pool->writeTransaction(std::move(replace));
    co_await std::move(write);
}

void SyncDatabase::refreshOfflineSyncStatus()
{
    const auto row = m_pool->readOne(QStringLiteral("SELECT powersync_offline_sync_status() AS r;"));
    // A missing row becomes empty input, which parses to no object and so throws below instead of
    // publishing a blank status.
    const QJsonDocument doc = QJsonDocument::fromJson(row ? row->value(u"r").toText().toUtf8() : QByteArray());
    if (!doc.isObject())
        throw FormatException(QStringLiteral("The sync core's offline status is not a JSON object"));
    MutableSyncStatus fresh;
    applyCoreSyncStatus(fresh, coreSyncStatusFromJson(doc.object()));
    m_manager->setSyncStatus(toSyncStatus(fresh, true));
}

// The cast to BLOB makes length() count bytes: in a UTF-8 database "é" is 1 character but 2 bytes.
UploadQueueStats SyncDatabase::uploadQueueStats()
{
    // The size is the bytes of queued operation data.
    const auto row = m_pool->readOne(
        QStringLiteral("SELECT SUM(length(CAST(data AS BLOB))) as size, count(*) as count FROM ps_crud"));
    UploadQueueStats stats;
    if (row) {
        stats.count = row->value(u"count").toInteger().value_or(0);
        // SUM over an empty queue is NULL, not 0, hence the fallback.
        stats.size = row->value(u"size").toInteger().value_or(0);
    }
    return stats;
}

QString SyncDatabase::clientId()
{
    const auto row = m_pool->readOne(QStringLiteral("SELECT powersync_client_id() as client_id"));
    return row ? row->value(u"client_id").toText() : QString();
}
