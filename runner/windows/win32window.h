#pragma once
// A borderless, resizable, layered, always-on-top tool window without a
// taskbar button, created hidden and scaled to the DPI of its monitor. The
// whole window is client area apart from a rim of one pixel at 96 dpi; the
// resizing bands are found by hand (WM_NCHITTEST). One window class for all
// instances, registered on first use and unregistered with the last object.

#include <windows.h>

#include <string>

namespace runner {

class Win32Window {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };
    struct Size {
        int width = 0;
        int height = 0;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Origin and size are logical pixels. True when the window exists and onCreate succeeded.
    bool create(const std::wstring &title, Point origin, Size size);
    void destroy();

    HWND getHandle() const { return m_windowHandle; }
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    // Hosts the child in the whole client area and gives it the focus.
    void setChildContent(HWND child);
    RECT getClientArea() const;

    static LRESULT CALLBACK wndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    static constexpr DWORD kStyle = WS_POPUP | WS_THICKFRAME;
    static constexpr DWORD kExtendedStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

protected:
    virtual LRESULT messageHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool onCreate() { return true; }
    virtual void onDestroy() {}

private:
    void updateResizeBorder();
    LRESULT hitTest(HWND window, LPARAM lParam);

    bool m_quitOnClose = false;
    HWND m_windowHandle = nullptr;
    HWND m_childContent = nullptr;
    // Widths of the resizing bands that Windows would give this style: left, top, right, bottom.
    RECT m_resizeBorder{};

    static int s_liveWindowCount;
    static bool s_windowClassRegistered;
};

} // namespace runner
