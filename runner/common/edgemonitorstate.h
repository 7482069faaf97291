#pragma once

#include "edgemonitorsettings.h"

#include <cstdint>

namespace runner {

// The monitor's record; one per process, used on the thread that owns the panel window.
struct EdgeMonitorState {
    EdgeMonitorSettings settings;
    // The window that owns the dwell timer and receives the trigger; 0 when none.
    std::uintptr_t targetWindow = 0;
    bool armed = true;
    bool dwelling = false;
    std::uint32_t dwellStart = 0;
    std::uint32_t lastFire = 0;
    // Id of the running dwell timer; 0 when none runs.
    std::uintptr_t dwellTimer = 0;
};

} // namespace runner
