#pragma once
// Helpers for coroutine code.
//
// GCC 12 moves from whatever a `co_return` names directly, a member
// (`co_return m_state;`) or a member through a local (`co_return p->value;`)
// included, which empties the object the coroutine meant to leave alone.
// Return such values through copyOf(), which hands co_return a temporary.
// tests/lint checks the sources for the pattern.

template <class T>
T copyOf(const T &value)
{
    return value;
}
