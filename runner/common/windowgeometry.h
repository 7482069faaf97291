#pragma once
// Pixel arithmetic of the panel window, shared by the desktop hosts:
// logical-to-physical scaling, centring in a work area, the packed frame
// insets of `getDwmBounds`, the resize hit test of the frameless window and
// the width of its non-client rim.

#include <cstdint>

namespace runner {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

enum class ResizeHit { None, Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

namespace geometry {

// scale × logical, truncated toward zero; clamped to the 32-bit range, and 0 for a value that is not a number.
std::int32_t toPhysical(double logical, double scale);

// The origin that centres the window rectangle in the work area.
Point centeredOrigin(const Rect &window, const Rect &workArea);

// Left, top, right and bottom distance between the window rectangle and its visible frame, each reduced to its
// low 8 bits and packed lowest byte first into one signed 32-bit value.
std::int32_t packFrameInsets(const Rect &window, const Rect &frame);

// Which resizing edge a point in client coordinates is on; borders holds the four band widths.
// The comparisons are strict: a point exactly at a band's inner edge is not on it.
ResizeHit resizeHitTest(Point point, const Rect &clientArea, const Rect &borders);

// The rim kept around the client area: one pixel at 96 dpi, rounded like MulDiv(1, dpi, 96).
std::int32_t nonClientInset(std::int32_t dpi);

} // namespace geometry
} // namespace runner
