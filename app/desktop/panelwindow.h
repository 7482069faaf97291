#pragma once
// What the panel code needs of the window system on the app's side: the
// window's bounds, size limits, visibility and focus, its device pixel
// ratio, and the displays. `QWindowPanel` serves it with a QWindow; moving
// without activation and showing with activation go through the window
// channel instead, because the host does those natively.

#include "desktop/panelgeometry.h"

#include <QList>

#include <optional>

class PanelWindow {
public:
    virtual ~PanelWindow() = default;

    virtual panel::Rect bounds() const = 0;
    virtual void setBounds(const panel::Rect &rect) = 0;
    // The height is pinned: both limits get the same one.
    virtual void setSizeLimits(double minWidth, double maxWidth, double height) = 0;
    virtual bool isVisible() const = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
    virtual double devicePixelRatio() const = 0;
    // None when the window system reports no display.
    virtual std::optional<panel::Display> primaryDisplay() const = 0;
    virtual QList<panel::Display> displays() const = 0;
};
