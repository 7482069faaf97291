#pragma once
// A thread's mailbox. Any thread may post; the handler runs on the thread
// that opened the port, from its event loop, one message at a time in the
// order posted. After close() posts are refused and queued messages dropped.

#include "sync/syncmessage.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>

class MessagePort : public std::enable_shared_from_this<MessagePort> {
public:
    using Handler = std::function<void(const SyncMessage &)>;

    // A port whose messages are handled on the calling thread.
    static std::shared_ptr<MessagePort> open(Handler handler);
    ~MessagePort();

    // Thread-safe. False when the port is closed.
    bool post(SyncMessage message);
    // On the port's own thread.
    void close();
    bool isClosed() const;

private:
    explicit MessagePort(Handler handler);
    void deliver(const SyncMessage &message);

    mutable std::mutex m_mutex;
    bool m_closed = false;
    QObject *m_receiver;
    Handler m_handler;
};
