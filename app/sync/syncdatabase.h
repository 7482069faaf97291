#pragma once
// The sync client's database object: one per database file, created once at
// start-up. It owns the connection pool with the sync core loaded, the
// constant schema, the file's lock group and the connection manager, and
// runs the open sequence at once; everything that needs the database awaits
// `waitForInit()` first.

#include "core/log.h"
#include "sync/syncconnectionmanager.h"
#include "sync/syncschema.h"
#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include "core/asyncevent.h"
#include "sync/connectionpool.h"
#include "sync/databasegroup.h"
#include <QCoro/QCoroTask>
#endif

#include <QObject>

#include <exception>
#include <memory>

class SyncDatabase : public QObject {
    Q_OBJECT
public:
    // Creates the object and starts its opening.
    static std::unique_ptr<SyncDatabase> create(const QString &path, const logging::Logger &logger,
                                                const SyncSchema &schema = appSyncSchema());
    ~SyncDatabase() override;

    // Completes when the open sequence finished; rethrows its failure.
    QCoro::Task<void> waitForInit();
    bool isInitialized() const { return m_initDone.isSet() && !m_initError; }

    const QString &path() const { return m_path; }
    ConnectionPool &pool() { return *m_pool; }
    UpdateHub &hub() { return m_pool->hub(); }
    SyncConnectionManager *connectionManager() const { return m_manager.get(); }
    DatabaseGroup &group() const { return *m_group; }
    const SyncSchema &schema() const { return m_schema; }
    const logging::Logger &logger() const { return m_logger; }

    // Replaces the schema in the core, under the connection lock.
    QCoro::Task<void> updateSchema(const SyncSchema &schema);
    // Reads the core's offline status and publishes it.
    void refreshOfflineSyncStatus();
    UploadQueueStats uploadQueueStats();
    QString clientId();

private:
    SyncDatabase(QString path, const logging::Logger &logger, const SyncSchema &schema);
    QCoro::Task<void> runInit();
    // Creates the database file owner-only and tightens the files an older
    // build left readable by others.
    void makeFilesPrivate();
    QCoro::Task<void> initSequence();
    QCoro::Task<void> replaceSchemaLocked(SyncSchema schema);

    QString m_path;
    const logging::Logger &m_logger;
    SyncSchema m_schema;
    std::unique_ptr<ConnectionPool> m_pool;
    std::shared_ptr<DatabaseGroup> m_group;
    std::unique_ptr<SyncConnectionManager> m_manager;
    AsyncEvent m_initDone;
    std::exception_ptr m_initError;
};

// The database opened with the sync core's options: WAL, synchronous NORMAL,
// journal size limit 6291456, busy timeout 30 s, recursive triggers.
SqliteOpenOptions syncDatabaseOpenOptions();
