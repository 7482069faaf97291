/*
 * Starts a worker thread and serves it from the main thread until it exits. start() opens the
 * ports, launches the thread and waits for either the worker's init message or its exit. From then
 * on handle() dispatches the worker's messages: requests are answered by detached tasks, statuses
 * go to the connection manager, lock messages to the mutex server. Closing is only ever asked for
 * by message; the thread's finished signal sets m_exited, which lets cleanUp() release everything
 * and mark the connection done.
 */
#include "syncworkerhost.h"

#include "core/coro.h"
#include "sync/abortcontroller.h"
#include "sync/mutexserver.h"
#include "sync/syncbackendconnector.h"
#include "sync/syncdatabase.h"
#include "sync/syncerrors.h"
#include "sync/syncworker.h"
#include "sync/updatenotification.h"
#include "sync/wakeup.h"

#include <QThread>

namespace {
// An internal name, so it can be matched only on raw notices: the mapping to app table names drops
// it.
const QString kQueueTable = QStringLiteral("ps_crud");
} // namespace

SyncWorkerHost::SyncWorkerHost(SyncDatabase &database, std::shared_ptr<SyncBackendConnector> connector,
                               SyncOptions options, std::shared_ptr<AbortController> connection)
    : m_db(database), m_connector(std::move(connector)), m_options(options), m_connection(std::move(connection))
{
}

SyncWorkerHost::~SyncWorkerHost()
{
    if (m_thread) {
        // Only reached when the host goes before its worker ended; the
        // worker is told to close and the thread object is left to it.
        if (m_workerPort) {
            SyncMessage close;
            close.verb = verbs::kClose;
            m_workerPort->post(std::move(close));
        }
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    }
    // The ports are null when start() never ran.
    if (m_port)
        m_port->close();
    if (m_errorPort)
        m_errorPort->close();
}

SyncStatus SyncWorkerHost::disconnectedStatus(const SyncStatus &current)
{
    SyncStatus status;
    status.lastSyncedAt = current.lastSyncedAt;
    return status;
}

QCoro::Task<void> SyncWorkerHost::start()
{
    m_port = MessagePort::open([this](const SyncMessage &m) { handle(m); });
    m_errorPort = MessagePort::open([this](const SyncMessage &m) { handleError(m); });
    DatabaseGroup &group = m_db.group();
    // The names must match those the worker gives its two RemoteMutex objects, or acquire() ends
    // in the unknown lock error in handle().
    m_mutexServer = std::make_unique<MutexServer>(
        QHash<QString, Mutex *>{{QStringLiteral("sync"), &group.syncLock}, {QStringLiteral("crud"), &group.crudLock}},
        [this](SyncMessage m) {
            if (m_workerPort)
                m_workerPort->post(std::move(m));
        });
    // Aborted before anything was started: no thread exists, so cleanUp() runs straight through to
    // marking the connection done, and start() returns without throwing.
    if (m_connection->isAborted()) {
        detachTask(QStringLiteral("SyncWorkerHost.cleanUp"), cleanUp());
        co_return;
    }
    QObject::connect(m_connection.get(), &AbortController::abortRequested, this, [this] { requestClose(); });

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("Sync ") + m_db.path());
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread.
    auto *worker = new SyncWorker(
        SyncWorker::StartArguments{m_port, m_errorPort, m_db.path(), m_options, m_db.schema().toJsonText()});
    worker->moveToThread(m_thread);
    // The worker already belongs to the new thread, so run() executes there and not on the host's
    // thread.
    QObject::connect(m_thread, &QThread::started, worker, &SyncWorker::run);
    QObject::connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    // With the host as context this runs on the host's thread, and not at all once the host is
    // gone. It notifies the wake-up as well, so that start() does not wait for a worker that died
    // early.
    QObject::connect(m_thread, &QThread::finished, this, [this] {
        m_db.logger().fine(QStringLiteral("Sync Isolate exit"));
        m_exited.set();
        m_startWake->notify();
    });
    m_thread->start();
    // Detached, so the clean-up follows the worker's exit even when start() throws below.
    detachTask(QStringLiteral("SyncWorkerHost.runUntilExit"), runUntilExit());

    // The first of "ready" and "exited" ends the wait.
    const std::shared_ptr<Wakeup> wake = m_startWake;
    while (!m_ready.isSet() && !m_exited.isSet()) {
        auto waiting = wake->wait();
        co_await std::move(waiting);
    }
    // Ready wins if both are set: a worker that reported in and then ended does not make start()
    // throw.
    if (!m_ready.isSet())
        throw StateError(QStringLiteral("The sync worker ended before it was ready"));
}

QCoro::Task<void> SyncWorkerHost::runUntilExit()
{
    co_await m_exited.wait();
    auto cleaning = cleanUp();
    co_await std::move(cleaning);
}

void SyncWorkerHost::requestClose()
{
    // Remembered because the worker's port is unknown until its init message. An abort during
    // startup posts nothing here; handle() calls this again once the port has arrived.
    m_closeRequested = true;
    if (m_workerPort) {
        SyncMessage close;
        close.verb = verbs::kClose;
        m_workerPort->post(std::move(close));
    }
}

// Runs once; later callers wait for the first run. It suspends until the thread has exited, so
// nothing is released while the worker still uses it.
QCoro::Task<void> SyncWorkerHost::cleanUp()
{
    const std::shared_ptr<AsyncEvent> running = m_cleanedUp;
    if (running) {
        co_await running->wait();
        co_return;
    }
    const auto cleaned = std::make_shared<AsyncEvent>();
    m_cleanedUp = cleaned;
    if (m_thread) {
        co_await m_exited.wait();
        // The finished signal is emitted just before the thread really ends, and destroying a
        // QThread that is still running aborts the program. So the thread is joined before the
        // delete.
        m_thread->wait();
        delete std::exchange(m_thread, nullptr);
    }
    QObject::disconnect(m_hubConnection);
    m_queueWatcher.reset();
    m_port->close();
    m_errorPort->close();
    // Dropped before the mutex server closes, so a grant it might still send finds no port and
    // goes nowhere.
    m_workerPort.reset();
    // Frees every lock still held for the worker.
    m_mutexServer->close();
    SyncConnectionManager *manager = m_db.connectionManager();
    // Published before markDone(), so whoever waits for the connection to be done already finds
    // the disconnected status. The time of the last sync survives.
    manager->setSyncStatus(disconnectedStatus(manager->currentStatus()));
    m_connection->markDone();
    // Uses the local pointer, so no member is touched after markDone().
    cleaned->set();
}

void SyncWorkerHost::startQueueWatcher()
{
    // The empty initial notice makes start() emit at once, so the worker gets one update right
    // after its init, even if the queue has not changed.
    m_queueWatcher = std::make_unique<NoticeThrottle>(UpdateNotification::raw({}));
    QObject::connect(m_queueWatcher.get(), &NoticeThrottle::notice, this, [this] {
        if (m_workerPort) {
            SyncMessage update;
            update.verb = verbs::kUpdate;
            m_workerPort->post(std::move(update));
        }
    });
    NoticeThrottle *watcher = m_queueWatcher.get();
    // Filters before the throttle: a commit that leaves the upload queue alone neither opens a
    // window nor wakes the worker. With the watcher as context, the connection also ends when the
    // watcher is destroyed.
    m_hubConnection =
        QObject::connect(&m_db.hub(), &UpdateHub::rawNotice, watcher, [watcher](const UpdateNotification &n) {
            if (n.touchesAny({kQueueTable}))
                watcher->push(n);
        });
    // Must follow the connect to notice, or the initial notice would be lost.
    m_queueWatcher->start();
}

void SyncWorkerHost::handle(const SyncMessage &message)
{
    const QString &verb = message.verb;
    if (verb == verbs::kInit) {
        m_workerPort = message.port;
        m_ready.set();
        m_startWake->notify();
        startQueueWatcher();
        // Delivers a close that was requested before the port was known.
        if (m_closeRequested || m_connection->isAborted())
            requestClose();
    } else if (verb == verbs::kGetCredentialsCached || verb == verbs::kPrefetchCredentials
               || verb == verbs::kUploadCrud) {
        // Detached, so a slow upload does not hold up other messages, such as lock releases. The
        // task gets its own copies of the message and the shared pointers.
        if (m_workerPort)
            detachTask(QStringLiteral("SyncWorkerHost.answer ") + verb,
                       answer(m_connector, &m_db, m_workerPort, message));
    } else if (verb == verbs::kStatus) {
        if (message.status) {
            m_db.connectionManager()->setSyncStatus(*message.status);
            if (message.status->connected)
                emit workerConnected();
        }
    } else if (verb == verbs::kLog) {
        if (const auto &record = message.log) {
            // A level number that matches no known level is logged as info.
            const auto level = logging::levelFromValue(record->level).value_or(logging::kInfo);
            m_db.logger().log(level, record->message, record->error, record->stackTrace);
        }
    } else if (verb == verbs::kMutexAcquire) {
        try {
            m_mutexServer->acquire(message.name, message.id);
        } catch (const AppException &e) {
            m_db.logger().severe(QStringLiteral("Sync worker asked for an unknown lock"), e.toString());
        }
    } else if (verb == verbs::kMutexRelease) {
        m_mutexServer->release(message.id);
    }
}

void SyncWorkerHost::handleError(const SyncMessage &message)
{
    if (message.log)
        m_db.logger().severe(QStringLiteral("Sync Isolate error"), message.log->error);
}

// Performs one worker request and sends back exactly one reply. Failures are caught and sent as a
// RemoteError, because without a reply the worker's call() would wait until its shutdown.
QCoro::Task<void> SyncWorkerHost::answer(std::shared_ptr<SyncBackendConnector> connector, SyncDatabase *database,
                                         std::shared_ptr<MessagePort> workerPort, SyncMessage request)
{
    // May outlive the host: it holds what it uses.
    RemoteCallReply reply;
    try {
        if (request.verb == verbs::kGetCredentialsCached) {
            auto asking = connector->getCredentialsCached();
            reply.credentials = co_await std::move(asking);
            database->logger().fine(QStringLiteral("Credentials: ")
                                    + (reply.credentials ? reply.credentials->toString() : QStringLiteral("null")));
        } else if (request.verb == verbs::kPrefetchCredentials) {
            database->logger().fine(QStringLiteral("Refreshing credentials"));
            auto refreshing = connector->refreshCredentials(request.flag);
            reply.credentials = co_await std::move(refreshing);
        } else {
            // Here the verb can only be the upload one, since handle() passes on just three verbs.
            auto uploading = connector->uploadData(*database);
            co_await std::move(uploading);
        }
        reply.ok = true;
    } catch (...) {
        reply.ok = false;
        reply.error = remoteErrorFrom(*captureError(std::current_exception()));
    }
    SyncMessage answer;
    answer.verb = verbs::kReply;
    // The worker finds the waiting call by this id.
    answer.id = request.id;
    answer.reply = std::move(reply);
    // A worker that has gone no longer listens; nothing to do then.
    workerPort->post(std::move(answer));
}
