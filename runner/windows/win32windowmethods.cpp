#include "win32windowmethods.h"

#include "win32edgemonitor.h"

#include "common/windowgeometry.h"

#include <dwmapi.h>

namespace runner {

namespace {

// Not in every SDK's headers: the colour of the window border (Windows 11).
constexpr DWORD kDwmBorderColor = 34;
constexpr DWORD kDwmExtendedFrameBounds = 9;
constexpr UINT kHighContrastRecordSize = 16;

constexpr const wchar_t *kPersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr const wchar_t *kLightThemeValue = L"SystemUsesLightTheme";

Rect toRect(const RECT &rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

bool Win32WindowMethods::centerWindow()
{
    HWND window = m_window();
    RECT bounds{};
    if (!window || !GetWindowRect(window, &bounds))
        return false;
    // The primary monitor's work area, whatever monitor the window is on.
    RECT workArea{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0))
        workArea = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const Point origin = geometry::centeredOrigin(toRect(bounds), toRect(workArea));
    SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return true;
}

std::int32_t Win32WindowMethods::getDwmBounds()
{
    HWND window = m_window();
    RECT bounds{};
    // Without a readable rectangle there is nothing to measure: no insets.
    if (!window || !GetWindowRect(window, &bounds))
        return 0;
    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(window, kDwmExtendedFrameBounds, &frame, sizeof(frame))))
        frame = bounds;
    return geometry::packFrameInsets(toRect(bounds), toRect(frame));
}

bool Win32WindowMethods::isDarkTaskbar()
{
    DWORD value = 1;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return status == ERROR_SUCCESS && value == 0;
}

bool Win32WindowMethods::moveWindowNA(double x, double y, double scaleFactor)
{
    HWND window = m_window();
    if (!window)
        return false;
    SetWindowPos(window, nullptr, geometry::toPhysical(x, scaleFactor), geometry::toPhysical(y, scaleFactor), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool Win32WindowMethods::isHighContrast()
{
    HIGHCONTRASTW record{};
    record.cbSize = kHighContrastRecordSize;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, 0, &record, 0) && (record.dwFlags & HCF_HIGHCONTRASTON);
}

bool Win32WindowMethods::setDmwBorderColor(std::int32_t color)
{
    HWND window = m_window();
    if (!window)
        return false;
    const COLORREF colour = static_cast<COLORREF>(color);
    return SUCCEEDED(DwmSetWindowAttribute(window, kDwmBorderColor, &colour, sizeof(colour)));
}

bool Win32WindowMethods::showActivate()
{
    HWND window = m_window();
    if (!window)
        return false;
    AllowSetForegroundWindow(GetCurrentProcessId());
    ShowWindow(window, SW_SHOW);
    HWND foreground = GetForegroundWindow();
    if (foreground == window)
        return true;
    // Windows only lets the thread that owns the foreground hand it on: borrow its input state for the switch.
    const DWORD foregroundThread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD ownThread = GetCurrentThreadId();
    bool attached = false;
    if (foregroundThread != 0 && foregroundThread != ownThread)
        attached = AttachThreadInput(foregroundThread, ownThread, TRUE);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    SetFocus(window);
    BringWindowToTop(window);
    if (attached)
        AttachThreadInput(foregroundThread, ownThread, FALSE);
    return true;
}

bool Win32WindowMethods::terminateApp()
{
    HWND window = m_window();
    if (!window)
        return false;
    return DestroyWindow(window);
}

bool Win32WindowMethods::startEdgeMonitor(const EdgeMonitorSettings &settings)
{
    return Win32EdgeMonitor::instance().start(m_window(), settings);
}

bool Win32WindowMethods::stopEdgeMonitor()
{
    Win32EdgeMonitor::instance().stop();
    return true;
}

} // namespace runner
