/*
 * Keeps one shared event as the gate: absent, open or completed, where absent and completed both
 * let callers straight through.
 */
#include "pendingstartupwork.h"

#include "core/asyncevent.h"

#include <memory>

namespace {
std::shared_ptr<AsyncEvent> &gate()
{
    static std::shared_ptr<AsyncEvent> current;
    return current;
}
} // namespace

void resetPendingCompleter()
{
    // An open gate is kept, because waiters on a replaced event would miss the later completion.
    if (!gate() || gate()->isSet())
        gate() = std::make_shared<AsyncEvent>();
}

void completePendingStartupWork()
{
    if (gate() && !gate()->isSet())
        gate()->set();
}

bool isPendingStartupWorkOpen() { return gate() && !gate()->isSet(); }

QCoro::Task<void> awaitPendingStartupWork()
{
    // Held here so that a reset while waiting cannot free the event.
    const std::shared_ptr<AsyncEvent> event = gate();
    if (!event || event->isSet())
        co_return;
    co_await event->wait();
}
