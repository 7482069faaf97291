#include "win32window.h"

#include "panelmessages.h"

#include "common/windowgeometry.h"

#include <windowsx.h>

namespace runner {

int Win32Window::s_liveWindowCount = 0;
bool Win32Window::s_windowClassRegistered = false;

namespace {

constexpr double kBaseDpi = 96.0;
// Icon group resource of the program.
constexpr int kAppIconId = 101;

using EnableNonClientDpiScalingFn = BOOL(WINAPI *)(HWND);
using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);

template <typename Fn> Fn lookUp(const wchar_t *module, const char *name)
{
    HMODULE handle = GetModuleHandleW(module);
    if (!handle)
        handle = LoadLibraryW(module);
    return handle ? reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(handle, name))) : nullptr;
}

UINT screenDpi(HDC context)
{
    const int dpi = GetDeviceCaps(context, LOGPIXELSX);
    return dpi > 0 ? UINT(dpi) : UINT(kBaseDpi);
}

// The effective DPI of a monitor (Windows 8.1 and later), else the screen's.
UINT monitorDpi(HMONITOR monitor)
{
    constexpr int kEffectiveDpi = 0;
    static const auto getDpiForMonitor = lookUp<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0)
        return x;
    HDC screen = GetDC(nullptr);
    const UINT dpi = screenDpi(screen);
    ReleaseDC(nullptr, screen);
    return dpi;
}

UINT windowDpi(HWND window)
{
    static const auto getDpiForWindow = lookUp<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    HDC context = GetDC(window);
    const UINT dpi = screenDpi(context);
    ReleaseDC(window, context);
    return dpi;
}

void registerWindowClass()
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = Win32Window::wndProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kAppIconId));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassW(&windowClass);
}

} // namespace

Win32Window::Win32Window()
{
    ++s_liveWindowCount;
}

Win32Window::~Win32Window()
{
    --s_liveWindowCount;
    destroy();
}

bool Win32Window::create(const std::wstring &title, Point origin, Size size)
{
    destroy();
    if (!s_windowClassRegistered) {
        registerWindowClass();
        s_windowClassRegistered = true;
    }

    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const double scale = monitorDpi(monitor) / kBaseDpi;
    updateResizeBorder();

    HWND window =
        CreateWindowExW(kExtendedStyle, kWindowClassName, title.c_str(), kStyle, geometry::toPhysical(origin.x, scale),
                        geometry::toPhysical(origin.y, scale), geometry::toPhysical(size.width, scale),
                        geometry::toPhysical(size.height, scale), nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window)
        return false;
    SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    return onCreate();
}

void Win32Window::destroy()
{
    onDestroy();
    if (m_windowHandle) {
        DestroyWindow(m_windowHandle);
        m_windowHandle = nullptr;
    }
    if (s_liveWindowCount == 0) {
        UnregisterClassW(kWindowClassName, nullptr);
        s_windowClassRegistered = false;
    }
}

void Win32Window::setChildContent(HWND child)
{
    m_childContent = child;
    SetParent(child, m_windowHandle);
    const RECT area = getClientArea();
    MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    SetFocus(child);
}

RECT Win32Window::getClientArea() const
{
    RECT area{};
    GetClientRect(m_windowHandle, &area);
    return area;
}

LRESULT CALLBACK Win32Window::wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *creation = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        auto *self = static_cast<Win32Window *>(creation->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        static const auto enableScaling =
            lookUp<EnableNonClientDpiScalingFn>(L"user32.dll", "EnableNonClientDpiScaling");
        if (enableScaling)
            enableScaling(window);
        self->m_windowHandle = window;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->messageHandler(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Window::messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        m_windowHandle = nullptr;
        destroy();
        if (m_quitOnClose)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (m_childContent) {
            const RECT area = getClientArea();
            MoveWindow(m_childContent, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_childContent)
            SetFocus(m_childContent);
        return 0;
    case WM_NCCALCSIZE: {
        // Both forms carry the proposed window rectangle first at lParam.
        auto *rect = reinterpret_cast<RECT *>(lParam);
        const int inset = geometry::nonClientInset(int(windowDpi(window)));
        rect->left += inset;
        rect->top += inset;
        rect->right -= inset;
        rect->bottom -= inset;
        return 0;
    }
    case WM_NCHITTEST:
        return hitTest(window, lParam);
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        // -1 keeps Windows from repainting the (invisible) frame on activation changes.
        return DefWindowProcW(window, WM_NCACTIVATE, TRUE, -1);
    case WM_DPICHANGED: {
        updateResizeBorder();
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Win32Window::updateResizeBorder()
{
    SetRectEmpty(&m_resizeBorder);
    if (AdjustWindowRectEx(&m_resizeBorder, kStyle, FALSE, kExtendedStyle)) {
        m_resizeBorder.left = -m_resizeBorder.left;
        m_resizeBorder.top = -m_resizeBorder.top;
    }
}

LRESULT Win32Window::hitTest(HWND window, LPARAM lParam)
{
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(window, &point);
    const RECT client = getClientArea();
    const ResizeHit hit =
        geometry::resizeHitTest({point.x, point.y}, {client.left, client.top, client.right, client.bottom},
                                {m_resizeBorder.left, m_resizeBorder.top, m_resizeBorder.right, m_resizeBorder.bottom});
    switch (hit) {
    case ResizeHit::TopLeft:
        return HTTOPLEFT;
    case ResizeHit::TopRight:
        return HTTOPRIGHT;
    case ResizeHit::BottomLeft:
        return HTBOTTOMLEFT;
    case ResizeHit::BottomRight:
        return HTBOTTOMRIGHT;
    case ResizeHit::Left:
        return HTLEFT;
    case ResizeHit::Top:
        return HTTOP;
    case ResizeHit::Right:
        return HTRIGHT;
    case ResizeHit::Bottom:
        return HTBOTTOM;
    case ResizeHit::None:
        break;
    }
    return DefWindowProcW(window, WM_NCHITTEST, 0, lParam);
}

} // namespace runner
