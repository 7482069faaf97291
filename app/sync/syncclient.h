#pragma once
// Connects and disconnects a sync database: one sync worker at a time per
// database file, started, stopped and restarted under the file's connection
// lock. A worker that ends by itself is replaced, after a pause that starts
// at the retry delay and doubles with each failure in a row (up to a
// minute), so that a failure that repeats does not spin. Main thread only;
// disconnect before destroying it.

#include "sync/syncoptions.h"

#include <QObject>

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <memory>

class AbortController;
class SyncBackendConnector;
class SyncDatabase;
class SyncWorkerHost;

class SyncClient {
public:
    static constexpr std::chrono::milliseconds kMaxRestartPause{60000};

    explicit SyncClient(SyncDatabase &database);
    ~SyncClient();
    SyncClient(const SyncClient &) = delete;
    SyncClient &operator=(const SyncClient &) = delete;

    // Waits for the database's initialisation, stops a running connection
    // and starts a worker with the connector. Completes once the worker is
    // ready; throws when it could not start (and then does not retry).
    QCoro::Task<void> connect(std::shared_ptr<SyncBackendConnector> connector, SyncOptions options = {});
    // Stops the connection, waits until its worker has ended and cleaned
    // up, then publishes the disconnected status.
    QCoro::Task<void> disconnect();

    bool hasActiveConnection() const { return m_active != nullptr; }
    SyncDatabase &database() const { return m_db; }

    // The pause before the next start after `failures` failures in a row.
    static std::chrono::milliseconds restartPause(std::chrono::milliseconds retryDelay, int failures);

private:
    QCoro::Task<void> connectLocked(std::shared_ptr<AbortController> next);
    QCoro::Task<void> disconnectLocked();
    QCoro::Task<void> stopActive();
    QCoro::Task<void> runConnection(std::shared_ptr<AbortController> connection);
    QCoro::Task<void> watchConnection(std::shared_ptr<AbortController> connection,
                                      std::shared_ptr<SyncWorkerHost> host);
    QCoro::Task<void> restartCheck(std::shared_ptr<AbortController> ended);
    QCoro::Task<void> restartCheckLocked(std::shared_ptr<AbortController> ended);
    QCoro::Task<void> restartAfterPause(std::shared_ptr<AbortController> next, std::shared_ptr<bool> started);
    QCoro::Task<void> restartLocked(std::shared_ptr<AbortController> next, std::shared_ptr<bool> started);
    void setActive(std::shared_ptr<AbortController> connection);

    SyncDatabase &m_db;
    std::shared_ptr<SyncBackendConnector> m_connector;
    SyncOptions m_options;
    std::shared_ptr<AbortController> m_active;
    int m_failuresInARow = 0;
    // Context of the signal connections this client makes.
    QObject m_context;
};
