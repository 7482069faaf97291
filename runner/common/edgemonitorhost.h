#pragma once
// What the screen-edge monitor needs from its window system: a millisecond
// tick count that wraps at 32 bits, the primary monitor's size in physical
// pixels, one dwell timer on the target window, and a way to post the
// trigger to that window. Window handles are opaque here.

#include <cstdint>

namespace runner {

struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class EdgeMonitorHost {
public:
    virtual ~EdgeMonitorHost() = default;

    virtual std::uint32_t tickCount() = 0;
    virtual ScreenSize primaryScreenSize() = 0;
    // Starts (or restarts) the dwell timer; returns its id, or 0 when none could be started.
    virtual std::uintptr_t startDwellTimer(std::uintptr_t target, std::int32_t milliseconds) = 0;
    virtual void killDwellTimer(std::uintptr_t target) = 0;
    // Posts, never sends: the pointer watch must return at once.
    virtual void postTrigger(std::uintptr_t target) = 0;
};

} // namespace runner
