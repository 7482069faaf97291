#pragma once
// The window system's notice of a pointer press outside the panel. While an
// outside window opens (the busy counter is up) the panel keeps showing when
// it loses the focus; once that window has taken over, the panel is no
// longer focused, so no focus loss tells it when the user turns elsewhere.
// The next press outside it does. The Linux host serves it by watching the
// pointer's buttons.

#include <QRect>

#include <functional>

class OutsidePressWatch {
public:
    virtual ~OutsidePressWatch() = default;

    // Calls onPress once, at the next press of a pointer button outside area
    // (global device pixels), and stops. A new watch replaces the one before.
    virtual void watchNextPressOutside(const QRect &area, std::function<void()> onPress) = 0;
    virtual void stopWatching() = 0;
};
