/*
 * Hands out sync credentials so that callers who ask at the same time wait for one fetch. The
 * first caller puts a PendingFetch in m_pending and runs the fetch; later ones wait for its event,
 * then copy its result or rethrow its error. getCredentialsCached takes this path only when the
 * cache is empty.
 */
#include "syncbackendconnector.h"

#include "core/asyncevent.h"
#include "core/coro.h"

#include <exception>

struct SyncBackendConnector::PendingFetch {
    AsyncEvent done;
    std::optional<PowerSyncCredentials> result;
    std::exception_ptr error;
};

SyncBackendConnector::~SyncBackendConnector() = default;

QCoro::Task<std::optional<PowerSyncCredentials>> SyncBackendConnector::sharedCachedFetch()
{
    // The local copy keeps the fetch alive across the wait, since its owner resets m_pending
    // before waking anyone.
    const std::shared_ptr<PendingFetch> running = m_pending;
    if (running) {
        co_await running->done.wait();
        if (running->error)
            std::rethrow_exception(running->error);
        co_return copyOf(running->result);
    }
    auto pending = std::make_shared<PendingFetch>();
    m_pending = pending;
    try {
        auto fetch = fetchSyncCredentials();
        pending->result = co_await std::move(fetch);
        // An empty result empties the cache too, so the next call fetches again.
        m_cached = pending->result;
    } catch (...) {
        pending->error = std::current_exception();
    }
    if (m_pending == pending)
        m_pending.reset();
    pending->done.set();
    if (pending->error)
        std::rethrow_exception(pending->error);
    co_return copyOf(pending->result);
}

QCoro::Task<std::optional<PowerSyncCredentials>> SyncBackendConnector::getCredentialsCached()
{
    if (m_cached)
        co_return copyOf(m_cached);
    auto fetch = sharedCachedFetch();
    co_return co_await std::move(fetch);
}

QCoro::Task<std::optional<PowerSyncCredentials>> SyncBackendConnector::refreshCredentials(bool invalidate)
{
    if (invalidate) {
        m_cached.reset();
        invalidateSyncCredentials();
    }
    auto fetch = sharedCachedFetch();
    co_return co_await std::move(fetch);
}
