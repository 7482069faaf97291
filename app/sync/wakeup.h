#pragma once
// A reusable wake-up call for one waiting coroutine of the thread that owns
// it: notify() ends the wait that runs now, or the next one when none runs.
// Signal handlers hold it through a shared pointer.

#include "core/asyncevent.h"

#include <QCoro/QCoroTask>

#include <memory>

class Wakeup {
public:
    void notify();
    QCoro::Task<void> wait();

private:
    bool m_pending = false;
    std::shared_ptr<AsyncEvent> m_event;
};
