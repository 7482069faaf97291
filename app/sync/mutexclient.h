#pragma once
// The sync worker's side of the borrowed locks: asks the main thread for a
// lock by name and waits for the grant. Request ids count up from 0 and are
// never reused. Closing (at shutdown) fails every request still waiting, so
// a stopping engine is not held up by a lock it will never use. Worker
// thread only.

#include "sync/syncmessage.h"

#include <QCoro/QCoroTask>

#include <QHash>

#include <functional>
#include <memory>

class MutexClient {
public:
    using Send = std::function<bool(SyncMessage)>;

    explicit MutexClient(Send send);
    ~MutexClient();

    // The granted request's id. Throws AbortedException once closed.
    QCoro::Task<qint64> acquire(QString name);
    // On "mutex:granted".
    void granted(qint64 id);
    void release(qint64 id);
    void close();

private:
    struct Pending;
    Send m_send;
    qint64 m_nextId = 0;
    bool m_closed = false;
    QHash<qint64, std::shared_ptr<Pending>> m_pending;
};
