#pragma once
// The app's accent colour when the settings hold none: the first source that
// answers among the platform's dynamic palette, its dynamic accent colour and
// the system theme's accent colour, else the fixed seed 0xFF007AFF. A seed
// becomes the accent as the primary role of its light colour scheme. A source
// that throws or answers nothing passes on to the next; the chain never fails.

#include <QColor>

#include <functional>
#include <optional>

inline constexpr QRgb kFallbackAccentSeed = 0xFF007AFF;

struct AccentSources {
    // Tone 80 of the platform palette's primary tonal palette, as ARGB.
    std::function<std::optional<QRgb>()> dynamicPaletteTone80;
    std::function<std::optional<QRgb>()> dynamicAccent;
    std::function<std::optional<QRgb>()> systemThemeAccent;
};

QColor accentFromSeed(QRgb seed);
QColor resolveAccentColor(const AccentSources &sources);
