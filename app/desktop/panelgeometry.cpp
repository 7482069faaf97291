/*
 * Does the arithmetic for the docked panel, without window calls or kept state. computeDockedRect
 * gives the resting place, offscreenRect moves that past the edge, and canSlideOffscreen tests the
 * result against the displays. slideStep turns elapsed time into a left edge through one of two
 * easing curves, both solved by cubicBezier.
 */
#include "desktop/panelgeometry.h"

#include <algorithm>
#include <cmath>

namespace panel {

FrameInsets FrameInsets::unpack(std::int32_t packed)
{
    // Unsigned, so that the top byte is not sign-extended by the shift. 0x08080008 gives left 8,
    // top 0, right 8, bottom 8.
    const auto bits = static_cast<std::uint32_t>(packed);
    return {int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF), int((bits >> 24) & 0xFF)};
}

Rect computeDockedRect(const Display &primary, double ratio, const FrameInsets &insets, bool onRight,
                       double wantedWidth)
{
    // Without a known scale factor the ratio stands in, and scale / ratio becomes 1.
    const double scale = primary.scaleFactor.value_or(ratio);
    const double W = primary.workWidth;
    const double H = primary.workHeight;
    const double width = std::min(wantedWidth, W - (insets.left + insets.right) / ratio);
    // The invisible frame hangs over the edge so that the visible one touches it. With a work area
    // 1920 wide at 0, ratio 1, side insets of 8 and width 480, the right side gives 1920 - 480 + 8
    // = 1448.
    const double x = onRight ? primary.x + W - width + insets.right / ratio : primary.x - insets.left / ratio;
    Rect r;
    r.left = x * scale / ratio;
    r.top = (primary.y + insets.top / ratio) * scale / ratio;
    r.right = r.left + width;
    r.bottom = r.top + H + (insets.top + insets.bottom) / ratio;
    return r;
}

Rect offscreenRect(const Rect &docked, double ratio, const FrameInsets &insets, bool onRight)
{
    // The insets are added to the width so that the frame clears the edge too: 480 + 16 moves a
    // left of 1448 to 1944.
    const double offset = docked.width() + (insets.left + insets.right) / ratio;
    return docked.movedBy(onRight ? offset : -offset);
}

bool canSlideOffscreen(const QList<Display> &displays, const Display &primary, const Rect &rect)
{
    if (displays.isEmpty())
        return false;
    const double p = primary.scaleFactor.value_or(1.0);
    for (const Display &d : displays) {
        // Brings each display into the primary's scale; one without a factor counts as having the
        // same, so k is 1.
        const double k = d.scaleFactor.value_or(p) / p;
        const double left = d.x * k;
        const double top = d.y * k;
        const double right = left + d.fullWidth * k;
        const double bottom = top + d.fullHeight * k;
        // Strict comparisons: a display that merely touches the rectangle does not block the
        // slide.
        if (right > rect.left && left < rect.right && bottom > rect.top && top < rect.bottom)
            return false;
    }
    return true;
}

double clampWidth(double width) { return std::clamp(width, kMinWidth, kMaxWidth); }

double cubicBezier(double x1, double y1, double x2, double y2, double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // One coordinate of the curve. The end points are fixed at 0 and 1, so the first Bézier term
    // vanishes and the last is s³.
    auto coordinate = [](double a, double b, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    // x(s) rises monotonically for control points inside [0, 1]: bisection finds s with x(s) = t.
    double lo = 0;
    double hi = 1;
    double s = t;
    // The loop is capped at 60 halvings and stops early once x is within 1e-9 of t.
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        const double x = coordinate(x1, x2, s);
        if (std::abs(x - t) < 1e-9)
            break;
        (x < t ? lo : hi) = s;
    }
    return coordinate(y1, y2, s);
}

double showEasing(double t) { return cubicBezier(0.215, 0.61, 0.355, 1.0, t); }
double hideEasing(double t) { return cubicBezier(0.55, 0.055, 0.675, 0.19, t); }

SlideStep slideStep(double startLeft, double endLeft, double elapsedMs, bool showing)
{
    // 200 ms gives 0.5. A late tick at 410 ms is cut to 1, where the curve returns exactly 1 and
    // the step counts as finished.
    const double t = std::clamp(elapsedMs / kSlideDurationMs, 0.0, 1.0);
    const double e = showing ? showEasing(t) : hideEasing(t);
    return {startLeft + (endLeft - startLeft) * e, t >= 1};
}

} // namespace panel
