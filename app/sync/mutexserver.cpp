/*
 * Holds in-process locks on behalf of requests known by their id. acquire() starts a detached
 * coroutine that queues on the Mutex, sends the grant once it is inside and then sleeps on an
 * event kept in holdings. release() or close() takes that event out and sets it, which ends the
 * work and frees the lock.
 */
#include "mutexserver.h"

#include "core/asyncevent.h"
#include "core/coro.h"

// Shared with each lending coroutine, which can therefore finish after the server object is gone.
struct MutexServer::State {
    bool closed = false;
    QHash<qint64, std::shared_ptr<AsyncEvent>> holdings;
    Send send;
};

QCoro::Task<void> MutexServer::lend(Mutex *lock, std::shared_ptr<State> state, qint64 id)
{
    std::function<QCoro::Task<void>(const LockContext &)> work = [state, id](const LockContext &) {
        return holdForWorker(state, id);
    };
    auto locked = lock->lock<void>(std::move(work));
    co_await std::move(locked);
}

QCoro::Task<void> MutexServer::holdForWorker(std::shared_ptr<State> state, qint64 id)
{
    // After close() a late request takes the lock and lets go at once.
    if (state->closed)
        co_return;
    auto released = std::make_shared<AsyncEvent>();
    // Registered before the grant goes out, so a release that follows at once finds its event.
    state->holdings.insert(id, released);
    SyncMessage granted;
    granted.verb = verbs::kMutexGranted;
    granted.id = id;
    state->send(std::move(granted));
    co_await released->wait();
}

MutexServer::MutexServer(QHash<QString, Mutex *> locks, Send send)
    : m_locks(std::move(locks)), m_state(std::make_shared<State>())
{
    m_state->send = std::move(send);
}

MutexServer::~MutexServer()
{
    close();
}

void MutexServer::acquire(const QString &name, qint64 id)
{
    Mutex *lock = m_locks.value(name);
    if (!lock)
        throw StateError(QStringLiteral("No lock named ") + name);
    detachTask(QStringLiteral("MutexServer.lend ") + name, lend(lock, m_state, id));
}

void MutexServer::release(qint64 id)
{
    // An id that close() has already let go is no longer in the map and is ignored.
    if (const auto released = m_state->holdings.take(id))
        released->set();
}

void MutexServer::close()
{
    m_state->closed = true;
    for (const auto &released : std::exchange(m_state->holdings, {}))
        released->set();
}

int MutexServer::heldCount() const
{
    return int(m_state->holdings.size());
}
