#pragma once
// Where the docked panel stands and how it slides: the docked rectangle at
// the left or right edge of the primary display's work area at full height,
// the rectangle just beyond that edge a slide starts or ends at, whether a
// slide would cross another display, and the slide's easing curves. All in
// logical pixels; frame insets come packed from the window channel in
// physical pixels.

#include <QList>

#include <cstdint>
#include <optional>

namespace panel {

inline constexpr double kMinWidth = 360;
inline constexpr double kMaxWidth = 640;
inline constexpr double kDefaultWidth = 480;
inline constexpr int kSlidePeriodMs = 16;
inline constexpr int kSlideDurationMs = 400;

struct Rect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    Rect movedBy(double dx) const { return {left + dx, top, right + dx, bottom}; }
    friend bool operator==(const Rect &, const Rect &) = default;
};

// The invisible frame around the window, physical pixels: bytes of the packed value, lowest first.
struct FrameInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    static FrameInsets unpack(std::int32_t packed);
};

struct Display {
    // Origin and size of the work area (the full display when none is known).
    double x = 0;
    double y = 0;
    double workWidth = 0;
    double workHeight = 0;
    double fullWidth = 0;
    double fullHeight = 0;
    std::optional<double> scaleFactor;
};

// ratio: the view's device pixel ratio now. The width is cut to what the work area holds.
Rect computeDockedRect(const Display &primary, double ratio, const FrameInsets &insets, bool onRight,
                       double wantedWidth);
// The docked rectangle moved just past its edge.
Rect offscreenRect(const Rect &docked, double ratio, const FrameInsets &insets, bool onRight);
// False when any display overlaps the rectangle: next to a second monitor the panel appears in place.
bool canSlideOffscreen(const QList<Display> &displays, const Display &primary, const Rect &rect);

// The width a resize or a stored value may give the panel.
double clampWidth(double width);

// The cubic Bézier easing from (0,0) to (1,1) through two control points, at progress t in [0, 1].
double cubicBezier(double x1, double y1, double x2, double y2, double t);
double showEasing(double t);
double hideEasing(double t);

// The left edge of the sliding panel after elapsedMs: follows the clock, so late ticks do not lengthen the slide.
struct SlideStep {
    double left;
    bool finished;
};
SlideStep slideStep(double startLeft, double endLeft, double elapsedMs, bool showing);

} // namespace panel
