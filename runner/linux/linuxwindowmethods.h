#pragma once
// The window channel's methods served with Qt on X11, over the runner's
// window. Linux has no invisible frame and no DWM: the frame insets are 0 and
// the border colour cannot be set. The pointer watch of the screen edge is
// not served yet: startEdgeMonitor answers false.

#include "common/windowchannelmethods.h"

#include <QPointer>
#include <QWindow>

class LinuxWindowMethods : public runner::WindowChannelMethods {
public:
    explicit LinuxWindowMethods(QWindow *window) : m_window(window) {}

    bool centerWindow() override;
    std::int32_t getDwmBounds() override { return 0; }
    bool isDarkTaskbar() override;
    bool moveWindowNA(double x, double y, double scaleFactor) override;
    bool isHighContrast() override { return false; }
    bool setDmwBorderColor(std::int32_t) override { return false; }
    bool showActivate() override;
    bool terminateApp() override;
    bool startEdgeMonitor(const runner::EdgeMonitorSettings &) override { return false; }
    bool stopEdgeMonitor() override { return true; }

private:
    QPointer<QWindow> m_window;
};
