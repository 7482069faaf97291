/*
 * Keeps one mutex-guarded count of admitted body bytes; each successful tryTake() needs a give()
 * of the same size.
 */
#include "bodybudget.h"

#include <algorithm>

bool BodyBudget::tryTake(size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    // With capacity 100 and 60 in flight, 40 fit. min() stops the subtraction wrapping when an
    // oversized body of 150 is in flight.
    if (m_inFlight > 0 && bytes > m_capacity - std::min(m_inFlight, m_capacity))
        return false;
    m_inFlight += bytes;
    return true;
}

void BodyBudget::give(size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_inFlight -= std::min(bytes, m_inFlight);
}

size_t BodyBudget::inFlight() const
{
    const std::lock_guard lock(m_mutex);
    return m_inFlight;
}
