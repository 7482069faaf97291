#pragma once
// The main thread's side of one running sync worker: starts its thread,
// answers its requests (credentials and uploads through the app's
// connector, the borrowed locks), publishes its statuses, logs its records,
// wakes its upload loop when the upload queue changes, and cleans up when
// the worker has ended. The worker is asked to close when the connection's
// abort is requested.

#include "sync/messageport.h"
#include "sync/syncoptions.h"

#include <QObject>

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include "core/asyncevent.h"
#include "sync/abortcontroller.h"
#include "sync/wakeup.h"
#include <QCoro/QCoroTask>
#endif

#include <memory>

class AbortController;
class MutexServer;
class NoticeThrottle;
class QThread;
class SyncBackendConnector;
class SyncDatabase;

class SyncWorkerHost : public QObject {
    Q_OBJECT
public:
    SyncWorkerHost(SyncDatabase &database, std::shared_ptr<SyncBackendConnector> connector, SyncOptions options,
                   std::shared_ptr<AbortController> connection);
    ~SyncWorkerHost() override;

    // Starts the worker and returns once it reported ready. Throws when it
    // ended before that. However it goes, the clean-up runs once the worker
    // has ended and then marks the connection done.
    QCoro::Task<void> start();

    // All four flags false, the given time of the last sync, nothing else.
    static SyncStatus disconnectedStatus(const SyncStatus &current);

signals:
    // The worker reported a connected status.
    void workerConnected();

private:
    void handle(const SyncMessage &message);
    void handleError(const SyncMessage &message);
    void requestClose();
    void startQueueWatcher();
    QCoro::Task<void> runUntilExit();
    QCoro::Task<void> cleanUp();
    static QCoro::Task<void> answer(std::shared_ptr<SyncBackendConnector> connector, SyncDatabase *database,
                                    std::shared_ptr<MessagePort> workerPort, SyncMessage request);

    SyncDatabase &m_db;
    std::shared_ptr<SyncBackendConnector> m_connector;
    SyncOptions m_options;
    std::shared_ptr<AbortController> m_connection;
    std::shared_ptr<MessagePort> m_port;
    std::shared_ptr<MessagePort> m_errorPort;
    std::shared_ptr<MessagePort> m_workerPort;
    std::unique_ptr<MutexServer> m_mutexServer;
    std::unique_ptr<NoticeThrottle> m_queueWatcher;
    QMetaObject::Connection m_hubConnection;
    QThread *m_thread = nullptr;
    AsyncEvent m_ready;
    AsyncEvent m_exited;
    std::shared_ptr<Wakeup> m_startWake = std::make_shared<Wakeup>();
    bool m_closeRequested = false;
    std::shared_ptr<AsyncEvent> m_cleanedUp;
};
