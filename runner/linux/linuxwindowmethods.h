#pragma once
// The window channel's methods served with Qt on X11, over the runner's
// window. Linux has no invisible frame and no DWM: the frame insets are 0 and
// the border colour cannot be set. The screen-edge monitor is the X11
// pointer watch the host hands over; without one startEdgeMonitor answers
// false. Showing marks the window as one the taskbar and pager skip.

#include "common/windowchannelmethods.h"

#include <QPointer>
#include <QWindow>

class X11PointerWatch;

class LinuxWindowMethods : public runner::WindowChannelMethods {
public:
    explicit LinuxWindowMethods(QWindow *window) : m_window(window) {}

    void setEdgeWatch(X11PointerWatch *watch) { m_edgeWatch = watch; }

    bool centerWindow() override;
    std::int32_t getDwmBounds() override { return 0; }
    bool isDarkTaskbar() override;
    bool moveWindowNA(double x, double y, double scaleFactor) override;
    bool isHighContrast() override { return false; }
    bool setDmwBorderColor(std::int32_t) override { return false; }
    bool showActivate() override;
    bool terminateApp() override;
    bool startEdgeMonitor(const runner::EdgeMonitorSettings &settings) override;
    bool stopEdgeMonitor() override;

private:
    QPointer<QWindow> m_window;
    X11PointerWatch *m_edgeWatch = nullptr;
};
