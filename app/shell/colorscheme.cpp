/*
 * Turns one seed colour into the role colours of a light or dark scheme. The seed passes through
 * linear RGB and XYZ into LCh; its hue then drives five palettes, while a fixed red supplies the
 * sixth. Each role takes one tone of a palette, which travels the reverse path back to sRGB. toLch
 * and lchToRgb must stay inverses of each other, so their matrices, the white point and the Lab
 * constants can only change together.
 */
#include "colorscheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// D65 white point.
constexpr double kXn = 0.95047;
constexpr double kYn = 1.0;
constexpr double kZn = 1.08883;
// Below this ratio the cube root gives way to a straight line. Both meet here at 6/29 (about
// 0.207), so the curve has no jump; changing this or kKappa alone would open one.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;
// Each step halves the chroma interval: from 40 wide it shrinks to about 0.0000024, far below one
// 8-bit colour step.
constexpr int kGamutSteps = 24;

constexpr double kSecondaryChroma = 16.0;
constexpr double kTertiaryHueShift = 60.0;
constexpr double kTertiaryChroma = 24.0;
constexpr double kNeutralChroma = 4.0;
constexpr double kNeutralVariantChroma = 8.0;
// Material's error red, 0xFFB3261E.
constexpr QRgb kErrorSeed = 0xFFB3261E;

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
// A negative input takes the linear branch and stays negative, so pow never sees it and inGamut
// can still tell that the colour does not fit.
double fromLinear(double c) { return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055; }
double labF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }
double labFInverse(double f)
{
    const double cube = f * f * f;
    return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

struct Rgb {
    double r, g, b;
    bool inGamut() const
    {
        // Rounding in the matrices can push white or a full channel slightly past 1; without the
        // slack such colours would count as outside.
        constexpr double kSlack = 1e-6;
        return r >= -kSlack && r <= 1 + kSlack && g >= -kSlack && g <= 1 + kSlack && b >= -kSlack && b <= 1 + kSlack;
    }
};

Rgb lchToRgb(const Lch &lch)
{
    const double rad = lch.h * std::numbers::pi / 180.0;
    const double a = lch.c * std::cos(rad);
    const double b = lch.c * std::sin(rad);
    const double fy = (lch.l + 16.0) / 116.0;
    const double x = kXn * labFInverse(fy + a / 500.0);
    const double y = kYn * labFInverse(fy);
    const double z = kZn * labFInverse(fy - b / 200.0);
    const double rl = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    const double gl = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    const double bl = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    return {fromLinear(rl), fromLinear(gl), fromLinear(bl)};
}

QColor toColor(const Rgb &rgb)
{
    // A colour outside sRGB is cut channel by channel, which can shift its hue. fromLch alone
    // accepts that; tone lowers the chroma first.
    return QColor::fromRgbF(float(std::clamp(rgb.r, 0.0, 1.0)), float(std::clamp(rgb.g, 0.0, 1.0)),
                            float(std::clamp(rgb.b, 0.0, 1.0)));
}

} // namespace

Lch toLch(const QColor &color)
{
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    const double x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const double fx = labF(x / kXn);
    const double fy = labF(y / kYn);
    const double fz = labF(z / kZn);
    const double l = 116.0 * fy - 16.0;
    const double aa = 500.0 * (fx - fy);
    const double bb = 200.0 * (fy - fz);
    double h = std::atan2(bb, aa) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180 degrees; -90 becomes 270, so hues run from 0 to 360.
    if (h < 0)
        h += 360.0;
    return {l, std::hypot(aa, bb), h};
}

QColor fromLch(const Lch &lch) { return toColor(lchToRgb(lch)); }

QColor TonalPalette::tone(double t) const
{
    const double l = std::clamp(t, 0.0, 100.0);
    // At both ends only a colour without chroma fits, so exact black and white are returned
    // without a search.
    if (l <= 0.0)
        return QColor(0, 0, 0);
    if (l >= 100.0)
        return QColor(255, 255, 255);
    Lch lch{l, chroma, hue};
    if (lchToRgb(lch).inGamut())
        return fromLch(lch);
    // The most chroma that still fits sRGB at this tone and hue.
    double low = 0.0;
    double high = chroma;
    // low always fits (chroma 0 is a grey) and high never does, so the result has to come from
    // low.
    for (int i = 0; i < kGamutSteps; ++i) {
        const double mid = (low + high) / 2.0;
        if (lchToRgb({l, mid, hue}).inGamut())
            low = mid;
        else
            high = mid;
    }
    return fromLch({l, low, hue});
}

ColorScheme colorSchemeFromSeed(QRgb seed, bool dark)
{
    const Lch key = toLch(QColor::fromRgb(seed));
    // A dull seed of chroma 12 is raised to 40, while one of 70 keeps its 70.
    const TonalPalette p{key.h, std::max(key.c, kMinPrimaryChroma)};
    const TonalPalette s{key.h, kSecondaryChroma};
    // The turn wraps past the full circle: a hue of 330 gives 390, then 30.
    const TonalPalette t{std::fmod(key.h + kTertiaryHueShift, 360.0), kTertiaryChroma};
    const TonalPalette n{key.h, kNeutralChroma};
    const TonalPalette nv{key.h, kNeutralVariantChroma};
    const Lch errorKey = toLch(QColor::fromRgb(kErrorSeed));
    const TonalPalette e{errorKey.h, errorKey.c};

    ColorScheme c;
    c.dark = dark;
    // Tones of (light, dark).
    auto pick = [dark](const TonalPalette &palette, double lightTone, double darkTone) {
        return palette.tone(dark ? darkTone : lightTone);
    };
    // A colour and its on-colour lie at least 50 tones apart in both themes, which keeps text
    // legible. The closest pair is onSurfaceVariant (80) on surfaceVariant (30) in the dark.
    c.primary = pick(p, 40, 80);
    c.onPrimary = pick(p, 100, 20);
    c.primaryContainer = pick(p, 90, 30);
    c.onPrimaryContainer = pick(p, 10, 90);
    c.secondary = pick(s, 40, 80);
    c.onSecondary = pick(s, 100, 20);
    c.secondaryContainer = pick(s, 90, 30);
    c.onSecondaryContainer = pick(s, 10, 90);
    c.tertiary = pick(t, 40, 80);
    c.onTertiary = pick(t, 100, 20);
    c.tertiaryContainer = pick(t, 90, 30);
    c.onTertiaryContainer = pick(t, 10, 90);
    c.error = pick(e, 40, 80);
    c.onError = pick(e, 100, 20);
    c.errorContainer = pick(e, 90, 30);
    c.onErrorContainer = pick(e, 10, 90);
    c.background = pick(n, 98, 6);
    c.onBackground = pick(n, 10, 90);
    c.surface = pick(n, 98, 6);
    c.onSurface = pick(n, 10, 90);
    c.surfaceVariant = pick(nv, 90, 30);
    c.onSurfaceVariant = pick(nv, 30, 80);
    // From lowest to highest the containers darken in the light theme (100 to 90) and lighten in
    // the dark one (4 to 22).
    c.surfaceContainerLowest = pick(n, 100, 4);
    c.surfaceContainerLow = pick(n, 96, 10);
    c.surfaceContainer = pick(n, 94, 12);
    c.surfaceContainerHigh = pick(n, 92, 17);
    c.surfaceContainerHighest = pick(n, 90, 22);
    c.outline = pick(nv, 50, 60);
    c.outlineVariant = pick(nv, 80, 30);
    c.inverseSurface = pick(n, 20, 90);
    c.onInverseSurface = pick(n, 95, 20);
    // Primary's tones swapped: this is the primary of the opposite theme.
    c.inversePrimary = pick(p, 80, 40);
    c.shadow = QColor(0, 0, 0);
    c.scrim = QColor(0, 0, 0);
    return c;
}
