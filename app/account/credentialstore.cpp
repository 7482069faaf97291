/*
 * Stores secrets by key, either in a hash or in the desktop's credential store with that hash as
 * the fallback. The keychain class runs one QtKeychain job per call and awaits its `finished`
 * signal. The first real failure switches it to memory for the rest of the object's life, and from
 * then on no call starts a keychain job.
 */
#include "credentialstore.h"

#include "core/log.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

QCoro::Task<std::optional<QByteArray>> MemoryCredentialStore::read(QString key)
{
    if (!m_values.contains(key))
        co_return std::nullopt;
    co_return m_values.value(key);
}

QCoro::Task<bool> MemoryCredentialStore::write(QString key, QByteArray secret)
{
    m_values.insert(key, secret);
    co_return true;
}

QCoro::Task<void> MemoryCredentialStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

KeychainCredentialStore::KeychainCredentialStore(QString service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
}

void KeychainCredentialStore::markUnavailable()
{
    // Nothing resets the flag, so the warning and the signal go out once however many calls fail.
    if (m_unavailable)
        return;
    m_unavailable = true;
    logging::logger(QStringLiteral("SupabaseService"))
        .warning(QStringLiteral("The credential store is unavailable; the session is kept for this run only"));
    emit persistenceUnavailable();
}

QCoro::Task<std::optional<QByteArray>> KeychainCredentialStore::read(QString key)
{
    if (m_unavailable) {
        auto r = m_memory.read(key);
        co_return co_await std::move(r);
    }
    auto *job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setKey(key);
    job->setAutoDelete(true);
    job->start();
    // The job deletes itself through the event loop after `finished`, so its error and data must
    // be read before this coroutine suspends again.
    co_await qCoro(job, &QKeychain::Job::finished);
    // A missing entry is a normal answer, not a failure, and must not switch the store to memory.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError) {
        markUnavailable();
        co_return std::nullopt;
    }
    co_return job->binaryData();
}

QCoro::Task<bool> KeychainCredentialStore::write(QString key, QByteArray secret)
{
    if (!m_unavailable) {
        auto *job = new QKeychain::WritePasswordJob(m_service, this);
        job->setKey(key);
        job->setBinaryData(secret);
        job->setAutoDelete(true);
        job->start();
        co_await qCoro(job, &QKeychain::Job::finished);
        if (job->error() == QKeychain::NoError)
            co_return true;
        markUnavailable();
    }
    // Reached when the store was already unavailable or has just failed. The secret can still be
    // read during this run, but the answer is false because it will not outlive the process.
    auto w = m_memory.write(key, secret);
    co_await std::move(w);
    co_return false;
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
    // Memory is cleared first and in every case, so a copy kept there is gone even when the
    // keychain part is skipped or fails.
    auto r = m_memory.remove(key);
    co_await std::move(r);
    if (m_unavailable)
        co_return;
    auto *job = new QKeychain::DeletePasswordJob(m_service, this);
    job->setKey(key);
    job->setAutoDelete(true);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    // Deleting an entry that does not exist counts as done.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        markUnavailable();
}
