/*
 * Turns a lock request into a message and a coroutine that sleeps until the answer comes.
 * acquire() files an entry under a fresh id and sends the request; granted() or close() takes the
 * entry out and wakes the coroutine. The id acquire() returns is the one to pass to release().
 */
#include "mutexclient.h"

#include "core/asyncevent.h"
#include "sync/syncerrors.h"

struct MutexClient::Pending {
    AsyncEvent settled;
    bool aborted = false;
};

MutexClient::MutexClient(Send send) : m_send(std::move(send)) {}

MutexClient::~MutexClient()
{
    close();
}

QCoro::Task<qint64> MutexClient::acquire(QString name)
{
    if (m_closed)
        throw AbortedException(QStringLiteral("The lock ") + name + QStringLiteral(" is no longer available"));
    const qint64 id = m_nextId++;
    auto pending = std::make_shared<Pending>();
    // Filed before sending, so a grant that arrives while m_send still runs finds its entry.
    m_pending.insert(id, pending);
    SyncMessage request;
    request.verb = verbs::kMutexAcquire;
    request.name = name;
    request.id = id;
    m_send(std::move(request));
    co_await pending->settled.wait();
    if (pending->aborted)
        throw AbortedException(QStringLiteral("The lock ") + name + QStringLiteral(" was not granted before shutdown"));
    co_return id;
}

void MutexClient::granted(qint64 id)
{
    const auto pending = m_pending.take(id);
    if (!pending && m_closed) {
        // The grant crossed this worker's shutdown: hand the lock straight back.
        release(id);
        return;
    }
    if (!pending)
        throw StateError(QStringLiteral("A lock was granted that was not asked for: ") + QString::number(id));
    pending->settled.set();
}

void MutexClient::release(qint64 id)
{
    SyncMessage message;
    message.verb = verbs::kMutexRelease;
    message.id = id;
    m_send(std::move(message));
}

void MutexClient::close()
{
    m_closed = true;
    // The map is emptied first, so a grant arriving afterwards finds no entry and is handed back.
    for (const auto &pending : std::exchange(m_pending, {})) {
        // Set before the wake-up, because the resumed coroutine reads it.
        pending->aborted = true;
        pending->settled.set();
    }
}
