/*
 * Keeps the calling thread's message queue moving while a test waits for a span of time, a
 * condition or work on another thread.
 */
#include "messagepump.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace messagepump {

namespace {

// Neither a condition nor the worker's flag wakes the wait, so it ends after 5 ms at the latest
// and the loop looks again.
constexpr DWORD kWaitSlice = 5;

void dispatchPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

void pumpFor(unsigned milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        dispatchPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitSlice, QS_ALLINPUT);
    } while (GetTickCount() - start < milliseconds);
    dispatchPending();
}

bool pumpUntil(const std::function<bool()> &condition, unsigned timeoutMilliseconds)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // The condition gets a last look, as it may have come true since the loop tested it.
        if (GetTickCount() - start >= timeoutMilliseconds)
            return condition();
        dispatchPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitSlice, QS_ALLINPUT);
    }
    return true;
}

void runWhilePumping(const std::function<void()> &work)
{
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        dispatchPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitSlice, QS_ALLINPUT);
    }
    worker.join();
    // Delivers what arrived between the last round and the worker's end.
    dispatchPending();
}

} // namespace messagepump
