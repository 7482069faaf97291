#pragma once
// The sync worker: lives on its own thread with its own connections to the
// database file (the sync core registered on that thread), its own network
// manager and the sync engine. It talks to the main thread only through
// messages: it asks for credentials, uploads and locks, and reports
// statuses and log records. An error that escapes the engine shuts the
// worker down and is reported on the main thread's error port.

#include "sync/messageport.h"
#include "sync/syncconnectorproxy.h"
#include "sync/syncoptions.h"

#include <QObject>

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include "core/asyncevent.h"
#include <QCoro/QCoroTask>
#endif

#include <QHash>

#include <memory>

class ConnectionPool;
class MutexClient;
class QNetworkAccessManager;
class RemoteMutex;
class SyncEngine;
class WorkerLogger;

class SyncWorker : public QObject, private SyncConnectorProxy {
    Q_OBJECT
public:
    struct StartArguments {
        std::shared_ptr<MessagePort> mainPort;
        std::shared_ptr<MessagePort> errorPort;
        QString path;
        SyncOptions options;
        QString schemaJson;
    };

    explicit SyncWorker(StartArguments arguments);
    ~SyncWorker() override;

    // The worker's entry; runs on its thread, which it ends when it is done.
    void run();

private:
    struct PendingCall;

    void handle(const SyncMessage &message);
    QCoro::Task<void> startEngine();
    void fail(std::shared_ptr<const AppException> error);
    QCoro::Task<void> shutdown();
    QCoro::Task<RemoteCallReply> call(QString verb, bool flag);
    void failPendingCalls();

    QCoro::Task<std::optional<PowerSyncCredentials>> getCredentialsCached() override;
    QCoro::Task<std::optional<PowerSyncCredentials>> prefetchCredentials(bool invalidate) override;
    QCoro::Task<void> uploadCrud() override;

    StartArguments m_args;
    std::shared_ptr<MessagePort> m_port;
    std::unique_ptr<WorkerLogger> m_logger;
    std::unique_ptr<MutexClient> m_mutexClient;
    std::unique_ptr<RemoteMutex> m_syncLock;
    std::unique_ptr<RemoteMutex> m_crudLock;
    std::unique_ptr<ConnectionPool> m_pool;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SyncEngine> m_engine;
    qint64 m_nextCallId = 0;
    QHash<qint64, std::shared_ptr<PendingCall>> m_calls;
    bool m_updatesClosed = false;
    bool m_callsClosed = false;
    std::shared_ptr<AsyncEvent> m_shutdownDone;
};
