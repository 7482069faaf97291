#pragma once
// Material 3 colour roles made from one seed colour. Qt's Material style of
// Qt 6.4 knows only Material 2 (accent, primary, background, foreground), so
// the roles are computed here and handed to it and to the screens.
//
// The tonal derivation: a tone is CIE L* (0 black, 100 white) at the hue and
// chroma of a palette, in CIE LCh(ab); where that colour lies outside sRGB
// its chroma is lowered until it fits. The palettes follow the seed: primary
// at the seed's hue and chroma (at least kMinPrimaryChroma), secondary at
// low chroma, tertiary 60 degrees on, two near-neutral ones, and a fixed red
// for errors. Light and dark schemes take the standard tones of each role.

#include <QColor>

struct TonalPalette {
    double hue = 0;
    double chroma = 0;
    // The sRGB colour of a tone from 0 to 100.
    QColor tone(double t) const;
};

// The colour's hue (degrees) and chroma in CIE LCh(ab), and its L*.
struct Lch {
    double l = 0;
    double c = 0;
    double h = 0;
};
Lch toLch(const QColor &color);
QColor fromLch(const Lch &lch);

struct ColorScheme {
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor shadow, scrim;
};

inline constexpr double kMinPrimaryChroma = 40.0;

ColorScheme colorSchemeFromSeed(QRgb seed, bool dark);
