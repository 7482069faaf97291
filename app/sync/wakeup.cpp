/*
 * Remembers a call in a flag and wakes the waiter through an event; several calls before one wait
 * count once.
 */
#include "wakeup.h"

void Wakeup::notify()
{
    m_pending = true;
    if (m_event)
        m_event->set();
}

QCoro::Task<void> Wakeup::wait()
{
    if (!m_pending) {
        auto event = std::make_shared<AsyncEvent>();
        m_event = event;
        co_await event->wait();
        if (m_event == event)
            m_event.reset();
    }
    m_pending = false;
}
