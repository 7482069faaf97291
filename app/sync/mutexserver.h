#pragma once
// The main thread's side of the locks the sync worker borrows. On
// "mutex:acquire" it takes the named lock for the worker and answers
// "mutex:granted" once it holds it; on "mutex:release" it lets go. Closing
// lets go of everything still held, so a worker that ended holding a lock
// blocks nobody.

#include "sync/mutex.h"
#include "sync/syncmessage.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class MutexServer {
public:
    using Send = std::function<void(SyncMessage)>;

    MutexServer(QHash<QString, Mutex *> locks, Send send);
    ~MutexServer();

    // Throws StateError for a name it does not lend.
    void acquire(const QString &name, qint64 id);
    void release(qint64 id);
    void close();
    int heldCount() const;

private:
    struct State;
    static QCoro::Task<void> lend(Mutex *lock, std::shared_ptr<State> state, qint64 id);
    static QCoro::Task<void> holdForWorker(std::shared_ptr<State> state, qint64 id);

    QHash<QString, Mutex *> m_locks;
    std::shared_ptr<State> m_state;
};
