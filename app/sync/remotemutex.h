#pragma once
// A lock of the main thread, held from the sync worker: runs the work while
// the main thread holds the named lock on the worker's behalf, and lets go
// when the work ends, also when it fails.

#include "sync/mutexclient.h"

#include <QCoro/QCoroTask>

#include <QString>

#include <functional>

class RemoteMutex {
public:
    RemoteMutex(MutexClient &client, QString name) : m_client(client), m_name(std::move(name)) {}
    const QString &name() const { return m_name; }

    template <class T>
    QCoro::Task<T> lock(std::function<QCoro::Task<T>()> work);

private:
    MutexClient &m_client;
    QString m_name;
};

template <class T>
QCoro::Task<T> RemoteMutex::lock(std::function<QCoro::Task<T>()> work)
{
    auto acquiring = m_client.acquire(m_name);
    const qint64 id = co_await std::move(acquiring);
    struct Release {
        MutexClient &client;
        qint64 id;
        ~Release() { client.release(id); }
    } release{m_client, id};
    auto running = work();
    co_return co_await std::move(running);
}
