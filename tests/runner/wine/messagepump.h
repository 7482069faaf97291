#pragma once
// Running the test thread's message loop while waiting: hooks, timers and
// posted messages of the window under test arrive through it.

#include <functional>

namespace messagepump {

// Dispatches messages for about this long.
void pumpFor(unsigned milliseconds);
// Dispatches messages until the condition holds or the time is up; returns the condition.
bool pumpUntil(const std::function<bool()> &condition, unsigned timeoutMilliseconds);
// Runs the work on another thread while this one dispatches messages, and waits for it.
void runWhilePumping(const std::function<void()> &work);

} // namespace messagepump
