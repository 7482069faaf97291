/*
 * Keeps one QObject per thread, made on first use, as the target for queued calls.
 */
#include "threadcontext.h"

#include <QMetaObject>

#include <memory>

QObject *threadContext()
{
    thread_local std::unique_ptr<QObject> context;
    if (!context)
        context = std::make_unique<QObject>();
    return context.get();
}

void postToThisThread(std::function<void()> fn)
{
    // Queued explicitly, since a direct call would run fn before this returns.
    QMetaObject::invokeMethod(threadContext(), std::move(fn), Qt::QueuedConnection);
}
