#pragma once
// What a category's colour and icon may be. A row can hold any integer (a
// synced row comes from other devices and the server; an import file from
// anywhere), so every reader that draws or keeps one brings it into range
// here: a colour is an ARGB integer of at most 32 bits whose low 24 bits are
// drawn (the alpha is ignored), an icon a code point of the "Material Design
// Icons" 7 font the app ships. Anything else stands for the default look.

#include "data/records.h" // kDefaultCategoryColor, kDefaultCategoryIcon

inline constexpr qint64 kMaxCategoryColor = 0xFFFFFFFF;
// The first and last code points of the shipped icon font (7.4.47).
inline constexpr qint64 kFirstCategoryIconCode = 0xF0001;
inline constexpr qint64 kLastCategoryIconCode = 0xF1D17;

// The colour as stored when it is one, else the default colour.
constexpr qint64 categoryColorInRange(qint64 color)
{
    return color >= 0 && color <= kMaxCategoryColor ? color : kDefaultCategoryColor;
}
// The 24-bit RGB a screen draws for a stored colour.
constexpr int categoryRgb(qint64 color) { return int(categoryColorInRange(color) & 0xFFFFFF); }
// The code point when the icon font has it, else the default icon.
constexpr qint64 categoryIconInRange(qint64 icon)
{
    return icon >= kFirstCategoryIconCode && icon <= kLastCategoryIconCode ? icon : kDefaultCategoryIcon;
}
