/*
 * Runs one sync connection after another, each represented by its own AbortController in m_active,
 * which changes only under the group's connection lock. runConnection starts a host and detaches a
 * watcher. When the controller is done, the watcher goes through restartCheck, which installs a
 * new controller and detaches restartAfterPause, and that leads back to runConnection. Since other
 * code can run during each wait, the steps after one compare m_active with their own controller
 * before they act on it.
 */
#include "syncclient.h"

#include "core/coro.h"
#include "sync/abortcontroller.h"
#include "sync/syncdatabase.h"
#include "sync/syncworkerhost.h"

#include <algorithm>

namespace {
// Bounds the loop in restartPause even when the delay is zero and doubling never reaches the
// ceiling.
constexpr int kMaxDoublings = 10;

using LockedWork = std::function<QCoro::Task<void>(const LockContext &)>;
} // namespace

SyncClient::SyncClient(SyncDatabase &database) : m_db(database) {}

SyncClient::~SyncClient() = default;

// With a delay of 5 s, failures 0 to 3 give 5, 10, 20 and 40 s; the fourth doubling gives 80 s,
// cut to 60. A retry delay above a minute raises the ceiling and is used unchanged.
std::chrono::milliseconds SyncClient::restartPause(std::chrono::milliseconds retryDelay, int failures)
{
    const auto ceiling = std::max(retryDelay, kMaxRestartPause);
    auto pause = retryDelay;
    for (int i = 0; i < std::min(failures, kMaxDoublings) && pause < ceiling; ++i)
        pause *= 2;
    return std::min(pause, ceiling);
}

void SyncClient::setActive(std::shared_ptr<AbortController> connection)
{
    m_active = std::move(connection);
    m_db.connectionManager()->setLiveConnection(m_active != nullptr);
}

QCoro::Task<void> SyncClient::connect(std::shared_ptr<SyncBackendConnector> connector, SyncOptions options)
{
    auto init = m_db.waitForInit();
    co_await std::move(init);
    m_connector = std::move(connector);
    m_options = options;
    m_failuresInARow = 0;
    auto next = std::make_shared<AbortController>();
    // The lambda is not a coroutine itself: it passes next by value into connectLocked, whose
    // frame then holds its own reference.
    LockedWork work = [this, next](const LockContext &) { return connectLocked(next); };
    auto locked = m_db.group().connectionLock.lock<void>(std::move(work));
    co_await std::move(locked);
}

QCoro::Task<void> SyncClient::connectLocked(std::shared_ptr<AbortController> next)
{
    auto stopping = stopActive();
    co_await std::move(stopping);
    setActive(next);
    std::exception_ptr failure;
    try {
        auto running = runConnection(next);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A connect that failed is retired, not retried.
        next->requestAbort();
        if (m_active == next)
            setActive(nullptr);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> SyncClient::disconnect()
{
    LockedWork work = [this](const LockContext &) { return disconnectLocked(); };
    auto locked = m_db.group().connectionLock.lock<void>(std::move(work));
    co_await std::move(locked);
    SyncConnectionManager *manager = m_db.connectionManager();
    manager->setSyncStatus(SyncWorkerHost::disconnectedStatus(manager->currentStatus()));
}

QCoro::Task<void> SyncClient::disconnectLocked()
{
    auto stopping = stopActive();
    co_await std::move(stopping);
}

// Returns once the active controller is done. If someone has already requested the abort, only the
// wait for its end remains.
QCoro::Task<void> SyncClient::stopActive()
{
    const std::shared_ptr<AbortController> active = m_active;
    if (!active)
        co_return;
    if (!active->isAborted()) {
        auto aborting = active->abort();
        co_await std::move(aborting);
    } else {
        auto waiting = active->waitDone();
        co_await std::move(waiting);
    }
    if (m_active == active)
        setActive(nullptr);
}

QCoro::Task<void> SyncClient::runConnection(std::shared_ptr<AbortController> connection)
{
    auto host = std::make_shared<SyncWorkerHost>(m_db, m_connector, m_options, connection);
    QObject::connect(host.get(), &SyncWorkerHost::workerConnected, &m_context, [this] { m_failuresInARow = 0; });
    // The watcher is detached before the start, so a worker that ends while starting is noticed
    // too. It also holds the host after this coroutine has returned.
    detachTask(QStringLiteral("SyncClient.watchConnection"), watchConnection(connection, host));
    auto starting = host->start();
    co_await std::move(starting);
}

QCoro::Task<void> SyncClient::watchConnection(std::shared_ptr<AbortController> connection,
                                              std::shared_ptr<SyncWorkerHost> host)
{
    // Keeps the host until its worker has ended and cleaned up.
    try {
        auto waiting = connection->waitDone();
        co_await std::move(waiting);
        // Gives up the watcher's hold on the old host before waiting for the lock and a possible
        // restart.
        host.reset();
        auto checking = restartCheck(connection);
        co_await std::move(checking);
    } catch (const std::exception &e) {
        m_db.logger().severe(QStringLiteral("Sync client restart failed"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> SyncClient::restartCheck(std::shared_ptr<AbortController> ended)
{
    LockedWork work = [this, ended](const LockContext &) { return restartCheckLocked(ended); };
    auto locked = m_db.group().connectionLock.lock<void>(std::move(work));
    co_await std::move(locked);
}

QCoro::Task<void> SyncClient::restartCheckLocked(std::shared_ptr<AbortController> ended)
{
    // An aborted controller was stopped on purpose, and one that is no longer active has been
    // replaced; neither calls for a restart.
    if (ended->isAborted() || m_active != ended)
        co_return;
    auto next = std::make_shared<AbortController>();
    auto started = std::make_shared<bool>(false);
    // Stopping a restart that has not started its worker yet needs nobody's
    // acknowledgement: there is nothing to stop.
    QObject::connect(next.get(), &AbortController::abortRequested, &m_context, [next, started] {
        if (!*started)
            next->markDone();
    });
    // Active already during the pause, so that a connect or disconnect finds this controller in
    // stopActive and can abort the wait.
    setActive(next);
    m_db.logger().warning(QStringLiteral("Sync client failed, retrying..."));
    // Detached so that the connection lock is not held through the pause.
    detachTask(QStringLiteral("SyncClient.restartAfterPause"), restartAfterPause(next, started));
}

QCoro::Task<void> SyncClient::restartAfterPause(std::shared_ptr<AbortController> next, std::shared_ptr<bool> started)
{
    try {
        // The count rises after use, so the first failure waits just the retry delay. A worker
        // that connects sets it back to zero.
        const auto pause = restartPause(m_options.retryDelay, m_failuresInARow++);
        auto waiting = sleepUnlessAborted(pause, next);
        co_await std::move(waiting);
        if (next->isAborted())
            co_return;
        LockedWork work = [this, next, started](const LockContext &) { return restartLocked(next, started); };
        auto locked = m_db.group().connectionLock.lock<void>(std::move(work));
        co_await std::move(locked);
    } catch (const std::exception &e) {
        m_db.logger().warning(QStringLiteral("Sync client failed, retrying..."), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> SyncClient::restartLocked(std::shared_ptr<AbortController> next, std::shared_ptr<bool> started)
{
    // The abort or a replacement may have come while this waited for the lock. Marking next done
    // releases whoever waits for its end.
    if (next->isAborted() || m_active != next) {
        next->markDone();
        co_return;
    }
    *started = true;
    try {
        auto running = runConnection(next);
        co_await std::move(running);
    } catch (const AppException &) {
        // The worker ended before it was ready; its watcher comes back through
        // the restart check, after a longer pause.
    }
}
