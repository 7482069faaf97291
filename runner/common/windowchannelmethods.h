#pragma once
// The methods the app calls on the window channel "brindlewick/windows".
// Each desktop host serves them with its own window system (Win32 on
// Windows, X11 on Linux); `handleWindowMethodCall` maps a decoded call onto
// them. A method that needs the panel window answers with its failure value
// (false, or 0 for the frame insets) while there is none.

#include "edgemonitorsettings.h"

#include <cstdint>

namespace runner {

class WindowChannelMethods {
public:
    virtual ~WindowChannelMethods() = default;

    // Centres the window in the primary monitor's work area.
    virtual bool centerWindow() = 0;
    // The invisible frame around the window, packed by `packFrameInsets`.
    virtual std::int32_t getDwmBounds() = 0;
    virtual bool isDarkTaskbar() = 0;
    // Moves the window without activating it; x and y are logical pixels.
    virtual bool moveWindowNA(double x, double y, double scaleFactor) = 0;
    virtual bool isHighContrast() = 0;
    // The colour is a Windows colour reference, 0x00BBGGRR.
    virtual bool setDmwBorderColor(std::int32_t color) = 0;
    // Shows the window and brings it to the foreground.
    virtual bool showActivate() = 0;
    // Destroys the window, which ends the program.
    virtual bool terminateApp() = 0;
    // True when the pointer watch runs (already or now).
    virtual bool startEdgeMonitor(const EdgeMonitorSettings &settings) = 0;
    virtual bool stopEdgeMonitor() = 0;
};

} // namespace runner
