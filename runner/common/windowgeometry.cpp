#include "windowgeometry.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace runner::geometry {

namespace {

constexpr std::int32_t kBaseDpi = 96;
constexpr int kInsetBits = 8;
constexpr std::uint32_t kInsetMask = 0xFF;

std::uint32_t insetByte(std::int64_t a, std::int64_t b)
{
    return static_cast<std::uint32_t>(std::llabs(a - b)) & kInsetMask;
}

} // namespace

std::int32_t toPhysical(double logical, double scale)
{
    const double value = std::trunc(logical * scale);
    if (std::isnan(value))
        return 0;
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    if (value <= kMin)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= kMax)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

Point centeredOrigin(const Rect &window, const Rect &workArea)
{
    const std::int64_t width = std::int64_t(window.right) - window.left;
    const std::int64_t height = std::int64_t(window.bottom) - window.top;
    return {static_cast<std::int32_t>((std::int64_t(workArea.left) + workArea.right - width) / 2),
            static_cast<std::int32_t>((std::int64_t(workArea.top) + workArea.bottom - height) / 2)};
}

std::int32_t packFrameInsets(const Rect &window, const Rect &frame)
{
    const std::uint32_t packed = insetByte(frame.left, window.left) | insetByte(frame.top, window.top) << kInsetBits
                                 | insetByte(window.right, frame.right) << (2 * kInsetBits)
                                 | insetByte(window.bottom, frame.bottom) << (3 * kInsetBits);
    return static_cast<std::int32_t>(packed);
}

ResizeHit resizeHitTest(Point point, const Rect &clientArea, const Rect &borders)
{
    const bool left = point.x < borders.left;
    const bool right = point.x > clientArea.right - borders.right;
    const bool top = point.y < borders.top;
    const bool bottom = point.y > clientArea.bottom - borders.bottom;
    if (top && left)
        return ResizeHit::TopLeft;
    if (top && right)
        return ResizeHit::TopRight;
    if (bottom && left)
        return ResizeHit::BottomLeft;
    if (bottom && right)
        return ResizeHit::BottomRight;
    if (left)
        return ResizeHit::Left;
    if (top)
        return ResizeHit::Top;
    if (right)
        return ResizeHit::Right;
    if (bottom)
        return ResizeHit::Bottom;
    return ResizeHit::None;
}

std::int32_t nonClientInset(std::int32_t dpi)
{
    // MulDiv rounds half away from zero.
    return static_cast<std::int32_t>((std::int64_t(dpi) + kBaseDpi / 2) / kBaseDpi);
}

} // namespace runner::geometry
