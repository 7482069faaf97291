#pragma once
// The small decisions of the panel's show and hide paths, kept apart so
// they can be read and tested as rules.

#include <cstdint>
#include <optional>

namespace panel {

// Losing the focus hides the panel unless a slide runs, a system dialog of
// the app is open (or just closed), or the user pinned the panel.
bool hidesOnBlur(bool animating, int busyCount, bool keepOnTop);

// Hiding by Escape needs a way back: the tray icon, a registered hot key or
// the screen-edge trigger. Without one a hidden panel looks like a crash.
bool escapeMayHide(bool trayShown, bool hotkeyRegistered, bool edgeMonitorActive);

// Edge triggers: dropped while the monitor is off or a slide runs, and
// accepted at most once per kMinGapMs.
class EdgeTriggerGate {
public:
    static constexpr std::int64_t kMinGapMs = 600;
    // nowMs: a monotonic clock. True when the trigger should open the panel.
    bool accept(std::int64_t nowMs, bool monitorActive, bool animating);

private:
    std::optional<std::int64_t> m_last;
};

} // namespace panel
