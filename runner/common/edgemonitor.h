#pragma once
// The screen-edge monitor: fires once per visit when the pointer rests in a
// narrow band along the left or right edge of the primary monitor. It is
// re-armed only by moving clearly away from the edge (more than four pixels
// beyond the band) or into the 24-pixel bands at the top and bottom of the
// screen; between the band and that point a 4-pixel hysteresis keeps the
// state. Two triggers are at least the cool-down apart. Tick differences are
// unsigned 32-bit differences, so the wrap of the tick count does no harm.

#include "edgemonitorhost.h"
#include "edgemonitorstate.h"

#include <optional>

namespace runner {

struct PointerPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class EdgeMonitor {
public:
    explicit EdgeMonitor(EdgeMonitorHost &host) : m_host(host) {}

    const EdgeMonitorState &state() const { return m_state; }

    void configure(const EdgeMonitorSettings &settings) { m_state.settings = settings; }
    void setTargetWindow(std::uintptr_t target) { m_state.targetWindow = target; }

    // One step with the pointer at a physical position in virtual-screen coordinates.
    void evaluatePointer(PointerPosition point);
    // The dwell timer expired: it is killed, then the step runs with the cursor, when it could be read.
    void dwellTimerExpired(std::optional<PointerPosition> cursor);
    void killDwellTimer();
    // Armed, not dwelling, no dwell start and no last trigger, timer killed.
    void resetEdgeState();

private:
    void leaveEdge();
    void startDwellTimer(std::int32_t milliseconds);

    EdgeMonitorHost &m_host;
    EdgeMonitorState m_state;
};

} // namespace runner
