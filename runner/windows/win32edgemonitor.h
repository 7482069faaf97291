#pragma once
// The screen-edge monitor on Windows: one per process, on the main thread. A
// low-level mouse hook feeds every pointer movement to the platform-free
// state machine; the dwell timer (kDwellTimerId) lives on the panel window,
// which also receives WM_EDGE_TRIGGER.

#include "common/edgemonitor.h"

#include <windows.h>

namespace runner {

class Win32EdgeMonitor final : private EdgeMonitorHost {
public:
    static Win32EdgeMonitor &instance();

    // Stores the settings, targets the window and restarts the state; installs the hook unless it is.
    // True when the hook is installed.
    bool start(HWND target, const EdgeMonitorSettings &settings);
    // Removes the hook, restarts the state and forgets the window.
    void stop();
    // The panel window's dwell timer expired.
    void dwellTimerExpired();
    void killDwellTimer() { m_monitor.killDwellTimer(); }

    bool onRight() const { return m_monitor.state().settings.onRight; }
    HHOOK mouseHook() const { return m_mouseHook; }
    const EdgeMonitorState &state() const { return m_monitor.state(); }

private:
    Win32EdgeMonitor() = default;

    static LRESULT CALLBACK mouseHookProc(int code, WPARAM wParam, LPARAM lParam);

    std::uint32_t tickCount() override;
    ScreenSize primaryScreenSize() override;
    std::uintptr_t startDwellTimer(std::uintptr_t target, std::int32_t milliseconds) override;
    void killDwellTimer(std::uintptr_t target) override;
    void postTrigger(std::uintptr_t target) override;

    HHOOK m_mouseHook = nullptr;
    EdgeMonitor m_monitor{*this};
};

} // namespace runner
