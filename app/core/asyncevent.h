#pragma once
// A one-shot event that coroutines of one thread can wait for. Setting it
// resumes every waiter from the event loop, never from inside set(), so a
// setter is never re-entered by the code it wakes.

#include <coroutine>
#include <memory>
#include <vector>

class AsyncEvent {
public:
    bool isSet() const { return m_set; }
    void set();

    struct Awaiter {
        AsyncEvent *event;
        bool await_ready() const { return event->m_set; }
        void await_suspend(std::coroutine_handle<> h) { event->m_waiters.push_back(h); }
        void await_resume() const {}
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    bool m_set = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};
