#pragma once
// An asynchronous in-process lock for one thread's coroutines. `lock(work)`
// runs work once every earlier holder has finished, in the order they asked,
// and gives back work's result or rethrows its error. Work receives the lock
// context it runs in and passes it on to nested lock calls; asking for a lock
// the context already holds fails with "Recursive lock is not allowed"
// instead of waiting for itself forever.

#include "core/asyncevent.h"
#include "core/errors.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class Mutex;

// The chain of locks held by the work that runs now.
class LockContext {
public:
    LockContext() = default;
    LockContext(const LockContext *parent, const Mutex *held) : m_parent(parent), m_held(held) {}
    bool holds(const Mutex *m) const
    {
        for (const LockContext *c = this; c; c = c->m_parent) {
            if (c->m_held == m)
                return true;
        }
        return false;
    }

private:
    const LockContext *m_parent = nullptr;
    const Mutex *m_held = nullptr;
};

class Mutex {
public:
    template <class T>
    QCoro::Task<T> lock(std::function<QCoro::Task<T>(const LockContext &)> work, LockContext context = {})
    {
        if (context.holds(this))
            throw StateError(QStringLiteral("Recursive lock is not allowed"));
        auto previous = m_last;
        auto mine = std::make_shared<AsyncEvent>();
        m_last = mine;
        if (previous)
            co_await previous->wait();
        const LockContext inner(&context, this);
        struct Finish {
            Mutex *mutex;
            std::shared_ptr<AsyncEvent> holding;
            ~Finish()
            {
                if (mutex->m_last == holding)
                    mutex->m_last.reset();
                holding->set();
            }
        } finish{this, mine};
        auto running = work(inner);
        co_return co_await std::move(running);
    }

    bool isLocked() const { return m_last != nullptr; }

private:
    std::shared_ptr<AsyncEvent> m_last;
};
