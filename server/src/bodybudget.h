#pragma once
// The bytes of request bodies that all connections together may hold at once. A request takes its
// declared length before its body is read and gives it back once it was answered; one that would
// pass the budget is refused unread (503 with Retry-After), so a burst of large uploads costs a
// bounded amount of memory instead of the sum of the bodies. A body larger than the whole budget
// is let in only while nothing else is in flight, so it is delayed, never starved.

#include <cstddef>
#include <mutex>

class BodyBudget {
public:
    explicit BodyBudget(size_t capacity) : m_capacity(capacity) {}

    bool tryTake(size_t bytes);
    void give(size_t bytes);
    size_t inFlight() const;
    size_t capacity() const { return m_capacity; }

private:
    const size_t m_capacity;
    mutable std::mutex m_mutex;
    size_t m_inFlight = 0;
};
