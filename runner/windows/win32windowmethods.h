#pragma once
// The window channel's methods served with Win32 for the panel window. The
// window is read anew for every call; while there is none, the methods that
// need it answer with their failure value.

#include "common/windowchannelmethods.h"

#include <windows.h>

#include <functional>

namespace runner {

class Win32WindowMethods final : public WindowChannelMethods {
public:
    explicit Win32WindowMethods(std::function<HWND()> window) : m_window(std::move(window)) {}

    bool centerWindow() override;
    std::int32_t getDwmBounds() override;
    bool isDarkTaskbar() override;
    bool moveWindowNA(double x, double y, double scaleFactor) override;
    bool isHighContrast() override;
    bool setDmwBorderColor(std::int32_t color) override;
    bool showActivate() override;
    bool terminateApp() override;
    bool startEdgeMonitor(const EdgeMonitorSettings &settings) override;
    bool stopEdgeMonitor() override;

private:
    std::function<HWND()> m_window;
};

} // namespace runner
