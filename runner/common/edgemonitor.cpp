#include "edgemonitor.h"

#include <algorithm>
#include <cstdlib>

namespace runner {

namespace {

// Height of the bands at the top and bottom of the screen that count as away from the edge.
constexpr std::int32_t kCornerBand = 24;
// Extra distance beyond the band before the monitor re-arms.
constexpr std::int64_t kHysteresis = 4;

} // namespace

void EdgeMonitor::evaluatePointer(PointerPosition point)
{
    const ScreenSize screen = m_host.primaryScreenSize();
    const std::uint32_t now = m_host.tickCount();
    const EdgeMonitorSettings &settings = m_state.settings;

    if (point.y < kCornerBand || point.y >= screen.height - kCornerBand) {
        // The cool-down still counts: the last trigger time stays.
        leaveEdge();
        return;
    }

    const std::int64_t edge = settings.onRight ? std::int64_t(screen.width) - 1 : 0;
    const std::int64_t distance = std::abs(std::int64_t(point.x) - edge);

    if (distance <= settings.threshold) {
        if (!m_state.dwelling) {
            m_state.dwellStart = now;
            m_state.dwelling = true;
            if (settings.dwellMs > 0) {
                startDwellTimer(settings.dwellMs);
                return;
            }
        } else if (settings.dwellMs > 0) {
            const std::uint32_t elapsed = now - m_state.dwellStart;
            if (elapsed < static_cast<std::uint32_t>(settings.dwellMs)) {
                // The timer can expire a tick early; without a new one a pointer at rest would never fire.
                if (m_state.dwellTimer == 0)
                    startDwellTimer(static_cast<std::int32_t>(static_cast<std::uint32_t>(settings.dwellMs) - elapsed));
                return;
            }
        }
        // A negative cool-down means none, not one of 49 days as an unsigned comparison would make it.
        const auto cooldown = static_cast<std::uint32_t>(std::max<std::int32_t>(settings.cooldownMs, 0));
        if (m_state.armed && now - m_state.lastFire >= cooldown) {
            m_state.armed = false;
            m_state.lastFire = now;
            if (m_state.targetWindow) {
                killDwellTimer();
                m_host.postTrigger(m_state.targetWindow);
            }
        }
        return;
    }

    if (distance > settings.threshold + kHysteresis)
        leaveEdge();
}

void EdgeMonitor::dwellTimerExpired(std::optional<PointerPosition> cursor)
{
    killDwellTimer();
    if (cursor)
        evaluatePointer(*cursor);
}

void EdgeMonitor::killDwellTimer()
{
    if (m_state.targetWindow && m_state.dwellTimer != 0) {
        m_host.killDwellTimer(m_state.targetWindow);
        m_state.dwellTimer = 0;
    }
}

void EdgeMonitor::resetEdgeState()
{
    m_state.armed = true;
    m_state.dwelling = false;
    m_state.dwellStart = 0;
    m_state.lastFire = 0;
    killDwellTimer();
}

void EdgeMonitor::leaveEdge()
{
    m_state.dwelling = false;
    m_state.armed = true;
    m_state.dwellStart = 0;
    killDwellTimer();
}

void EdgeMonitor::startDwellTimer(std::int32_t milliseconds)
{
    if (!m_state.targetWindow)
        return;
    killDwellTimer();
    m_state.dwellTimer = m_host.startDwellTimer(m_state.targetWindow, milliseconds);
}

} // namespace runner
