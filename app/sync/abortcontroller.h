#pragma once
// The stop handshake of one connection attempt or one sync engine: whoever
// stops it asks with `abort()` and waits until the stopped side says it has
// finished (`markDone()`). Both signals fire at most once. Belongs to one
// thread.

#include <QObject>

#ifndef Q_MOC_RUN // moc cannot parse the coroutine headers
#include "core/asyncevent.h"
#include <QCoro/QCoroTask>
#endif

#include <chrono>
#include <memory>

class AbortController : public QObject {
    Q_OBJECT
public:
    bool isAborted() const { return m_aborted; }
    bool isDone() const { return m_done.isSet(); }

    // Marks aborted and announces it, without waiting.
    void requestAbort();
    // requestAbort(), then waits for markDone().
    QCoro::Task<void> abort();
    void markDone() { m_done.set(); }
    QCoro::Task<void> waitDone();

signals:
    void abortRequested();

private:
    bool m_aborted = false;
    AsyncEvent m_done;
};

// Waits the delay, or less when the controller's abort is requested
// meanwhile (at once when it already was).
QCoro::Task<void> sleepUnlessAborted(std::chrono::milliseconds delay, std::shared_ptr<AbortController> controller);
