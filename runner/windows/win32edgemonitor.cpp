#include "win32edgemonitor.h"

#include "panelmessages.h"

namespace runner {

namespace {

HWND toWindow(std::uintptr_t handle)
{
    return reinterpret_cast<HWND>(handle);
}

} // namespace

Win32EdgeMonitor &Win32EdgeMonitor::instance()
{
    static Win32EdgeMonitor monitor;
    return monitor;
}

bool Win32EdgeMonitor::start(HWND target, const EdgeMonitorSettings &settings)
{
    m_monitor.configure(settings);
    m_monitor.setTargetWindow(reinterpret_cast<std::uintptr_t>(target));
    m_monitor.resetEdgeState();
    if (!m_mouseHook)
        m_mouseHook = SetWindowsHookExW(WH_MOUSE_LL, mouseHookProc, GetModuleHandleW(nullptr), 0);
    return m_mouseHook != nullptr;
}

void Win32EdgeMonitor::stop()
{
    if (m_mouseHook) {
        UnhookWindowsHookEx(m_mouseHook);
        m_mouseHook = nullptr;
    }
    m_monitor.resetEdgeState();
    m_monitor.setTargetWindow(0);
}

void Win32EdgeMonitor::dwellTimerExpired()
{
    POINT cursor{};
    if (GetCursorPos(&cursor))
        m_monitor.dwellTimerExpired(PointerPosition{cursor.x, cursor.y});
    else
        m_monitor.dwellTimerExpired(std::nullopt);
}

LRESULT CALLBACK Win32EdgeMonitor::mouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    Win32EdgeMonitor &self = instance();
    if (code == HC_ACTION && wParam == WM_MOUSEMOVE && self.m_monitor.state().targetWindow && lParam) {
        const auto *record = reinterpret_cast<const MSLLHOOKSTRUCT *>(lParam);
        self.m_monitor.evaluatePointer(PointerPosition{record->pt.x, record->pt.y});
    }
    return CallNextHookEx(self.m_mouseHook, code, wParam, lParam);
}

std::uint32_t Win32EdgeMonitor::tickCount()
{
    return GetTickCount();
}

ScreenSize Win32EdgeMonitor::primaryScreenSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::uintptr_t Win32EdgeMonitor::startDwellTimer(std::uintptr_t target, std::int32_t milliseconds)
{
    return SetTimer(toWindow(target), kDwellTimerId, UINT(milliseconds), nullptr);
}

void Win32EdgeMonitor::killDwellTimer(std::uintptr_t target)
{
    KillTimer(toWindow(target), kDwellTimerId);
}

void Win32EdgeMonitor::postTrigger(std::uintptr_t target)
{
    PostMessageW(toWindow(target), WM_EDGE_TRIGGER, 0, 0);
}

} // namespace runner
