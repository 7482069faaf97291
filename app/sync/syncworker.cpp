/*
 * Runs the sync engine on its own thread and turns everything it needs from the main thread into
 * messages. run() opens the port, announces it, then builds the database pool, the network manager
 * and the engine. Requests travel through call(), which parks a PendingCall under an id until
 * handle() receives the reply with that id. Errors and close messages both end in shutdown(),
 * which stops the engine, fails the calls still waiting, frees the parts and quits the thread.
 */
#include "syncworker.h"

#include "core/coro.h"
#include "core/threadcontext.h"
#include "sync/checkpointtarget.h"
#include "sync/connectionpool.h"
#include "sync/mutexclient.h"
#include "sync/remotemutex.h"
#include "sync/syncdatabase.h"
#include "sync/syncengine.h"
#include "sync/syncerrors.h"
#include "sync/workerlogger.h"

#include <QNetworkAccessManager>
#include <QThread>

// One request waiting in call(). It settles in one of three ways: with a reply, as aborted by
// failPendingCalls(), or with neither, which call() reports as an invalid response.
struct SyncWorker::PendingCall {
    AsyncEvent settled;
    std::optional<RemoteCallReply> reply;
    bool aborted = false;
};

SyncWorker::SyncWorker(StartArguments arguments) : m_args(std::move(arguments)) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
SyncWorker::~SyncWorker() = default;

void SyncWorker::run()
{
    m_port = MessagePort::open([this](const SyncMessage &m) { handle(m); });
    // The callbacks below capture this shared pointer rather than the worker, so they stay valid
    // whatever their holder's lifetime.
    const std::shared_ptr<MessagePort> mainPort = m_args.mainPort;
    m_mutexClient = std::make_unique<MutexClient>([mainPort](SyncMessage m) { return mainPort->post(std::move(m)); });
    m_syncLock = std::make_unique<RemoteMutex>(*m_mutexClient, QStringLiteral("sync"));
    m_crudLock = std::make_unique<RemoteMutex>(*m_mutexClient, QStringLiteral("crud"));
    // Must be the first message posted: the host answers requests only once it has taken the port
    // from here, and drops a request that arrives before.
    SyncMessage init;
    init.verb = verbs::kInit;
    init.port = m_port;
    mainPort->post(std::move(init));
    m_logger = std::make_unique<WorkerLogger>(QStringLiteral("PowerSync"), [mainPort](LogRecordCopy record) {
        SyncMessage log;
        log.verb = verbs::kLog;
        log.log = std::move(record);
        mainPort->post(std::move(log));
    });
    detachTask(QStringLiteral("SyncWorker.startEngine"), startEngine());
}

QCoro::Task<void> SyncWorker::startEngine()
{
    // The guarded context: whatever fails here ends the worker, and the main
    // thread starts a new one after a pause.
    try {
        // Opening the connections here rather than before "init" lets a file
        // that cannot be opened right now take the restart path instead of
        // failing the connect for good.
        m_pool = std::make_unique<ConnectionPool>(m_args.path, syncDatabaseOpenOptions());
        m_pool->open();
        CheckpointTarget::form(m_pool->reader());
        // Created on this thread, not in the constructor, which the host runs on its own thread: a
        // QObject belongs to the thread that creates it.
        m_network = std::make_unique<QNetworkAccessManager>();
        // The engine gets plain pointers; the worker keeps ownership, so the pool, network, locks
        // and logger must outlive m_engine.
        SyncEngine::Parts parts;
        parts.pool = m_pool.get();
        parts.network = m_network.get();
        parts.connector = this;
        parts.syncLock = m_syncLock.get();
        parts.crudLock = m_crudLock.get();
        parts.logger = m_logger.get();
        parts.options = m_args.options;
        parts.schemaJson = m_args.schemaJson;
        const std::shared_ptr<MessagePort> mainPort = m_args.mainPort;
        parts.publishStatus = [mainPort](const SyncStatus &status) {
            SyncMessage message;
            message.verb = verbs::kStatus;
            message.status = status;
            mainPort->post(std::move(message));
        };
        m_engine = std::make_unique<SyncEngine>(std::move(parts));
        m_engine->start([this](std::shared_ptr<const AppException> error) { fail(std::move(error)); });
    } catch (...) {
        fail(captureError(std::current_exception()));
    }
    co_return;
}

void SyncWorker::fail(std::shared_ptr<const AppException> error)
{
    SyncMessage report;
    report.verb = verbs::kError;
    // The host logs just the error text of this record; it does not look at the level or the
    // message.
    report.log = LogRecordCopy{logging::kSevere.value, QStringLiteral("Sync Isolate error"),
                               QStringLiteral("PowerSync"), error->toString(), std::nullopt};
    m_args.errorPort->post(std::move(report));
    // Not from inside the engine's own loop, which calls this.
    postToThisThread([this] { detachTask(QStringLiteral("SyncWorker.shutdown"), shutdown()); });
}

void SyncWorker::handle(const SyncMessage &message)
{
    // An update counts only between the engine's creation and the point in shutdown() that sets
    // m_updatesClosed; outside that span it is dropped.
    if (message.verb == verbs::kUpdate) {
        if (!m_updatesClosed && m_engine)
            m_engine->notifyUpdate();
    } else if (message.verb == verbs::kClose) {
        detachTask(QStringLiteral("SyncWorker.shutdown"), shutdown());
    } else if (message.verb == verbs::kChangedSubscriptions) {
        if (m_engine)
            m_engine->setSubscriptions(message.subscriptions);
    } else if (message.verb == verbs::kMutexGranted) {
        m_mutexClient->granted(message.id);
    } else if (message.verb == verbs::kReply) {
        // take() removes the entry, so a second reply with the same id, or one that comes after
        // failPendingCalls(), finds nothing and is ignored.
        const auto pending = m_calls.take(message.id);
        if (pending) {
            // Stored before the event is set, since call() reads it as soon as it resumes.
            pending->reply = message.reply;
            pending->settled.set();
        }
    }
}

QCoro::Task<void> SyncWorker::shutdown()
{
    // A later caller waits for the first run instead of tearing down twice. The shared pointer
    // keeps the event alive while it waits.
    const std::shared_ptr<AsyncEvent> running = m_shutdownDone;
    if (running) {
        co_await running->wait();
        co_return;
    }
    const auto done = std::make_shared<AsyncEvent>();
    m_shutdownDone = done;
    if (m_engine) {
        m_engine->requestStop();
        // A lock request still waiting would hold up the stop.
        m_mutexClient->close();
        auto stopping = m_engine->waitStopped();
        co_await std::move(stopping);
    }
    // Also reached without an engine, when startEngine() failed early; otherwise this is the
    // second close.
    m_mutexClient->close();
    m_updatesClosed = true;
    // Comes before waitBackground(), so that background work waiting in call() gets an
    // AbortedException instead of holding up the shutdown for a reply.
    failPendingCalls();
    if (m_engine) {
        auto background = m_engine->waitBackground();
        co_await std::move(background);
        m_engine->closeStatus();
    }
    // The engine goes first because it holds plain pointers to the network manager and the pool.
    m_engine.reset();
    m_network.reset();
    m_pool.reset();
    m_port->close();
    done->set();
    // Ends the thread's event loop; the host then sees QThread::finished and starts its clean-up.
    QThread::currentThread()->quit();
}

void SyncWorker::failPendingCalls()
{
    // Set before the callers are woken, so one that asks again at once is refused in call() rather
    // than left waiting.
    m_callsClosed = true;
    // The map is emptied before the loop, so changes to m_calls by a woken caller cannot disturb
    // the iteration.
    for (const auto &pending : std::exchange(m_calls, {})) {
        pending->aborted = true;
        pending->settled.set();
    }
}

// Sends one request and suspends until it is settled. Throws AbortedException when calls are
// closed, when the port refuses the message or when shutdown comes first; a failure on the main
// thread is rethrown here from its RemoteError.
QCoro::Task<RemoteCallReply> SyncWorker::call(QString verb, bool flag)
{
    if (m_callsClosed)
        throw AbortedException(QStringLiteral("aborted"));
    const qint64 id = m_nextCallId++;
    auto pending = std::make_shared<PendingCall>();
    // Registered before posting, so that the reply finds its entry. The first call has id 0, the
    // next 1, and replies may come back in any order.
    m_calls.insert(id, pending);
    SyncMessage request;
    request.verb = verb;
    request.id = id;
    request.flag = flag;
    if (!m_args.mainPort->post(std::move(request))) {
        m_calls.remove(id);
        throw AbortedException(QStringLiteral("aborted"));
    }
    co_await pending->settled.wait();
    if (pending->aborted)
        throw AbortedException(QStringLiteral("aborted"));
    if (!pending->reply)
        throw AppException(QStringLiteral("Invalid response: ") + verb);
    if (!pending->reply->ok)
        throwRemoteError(pending->reply->error.value_or(RemoteError{}));
    co_return *pending->reply;
}

QCoro::Task<std::optional<PowerSyncCredentials>> SyncWorker::getCredentialsCached()
{
    auto calling = call(verbs::kGetCredentialsCached, false);
    const RemoteCallReply reply = co_await std::move(calling);
    co_return copyOf(reply.credentials);
}

// The flag crosses to the main thread as request.flag and reaches the connector's
// refreshCredentials().
QCoro::Task<std::optional<PowerSyncCredentials>> SyncWorker::prefetchCredentials(bool invalidate)
{
    auto calling = call(verbs::kPrefetchCredentials, invalidate);
    const RemoteCallReply reply = co_await std::move(calling);
    co_return copyOf(reply.credentials);
}

// Returns only after the connector's uploadData() has finished on the main thread; its failure is
// thrown here.
QCoro::Task<void> SyncWorker::uploadCrud()
{
    auto calling = call(verbs::kUploadCrud, false);
    co_await std::move(calling);
}
