/*
 * Marks the event set, then posts each waiter's resumption just once.
 */
#include "asyncevent.h"

#include "core/threadcontext.h"

void AsyncEvent::set()
{
    if (m_set)
        return;
    m_set = true;
    for (std::coroutine_handle<> h : std::exchange(m_waiters, {}))
        postToThisThread([h] { h.resume(); });
}
