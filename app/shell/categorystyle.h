#pragma once
// The looks a category can take: the colour swatches (24-bit RGB main
// colours of the Material Design palette, red first) and the icons ("Material
// Design Icons" 7 code points, the default folder first) that the category
// editor offers, and the defaults of a new category (data/records.h; what a
// stored one may be is data/categorylooks.h).
// A stored icon outside this list is drawn as the default icon.

#include "data/categorylooks.h"

#include <QList>

const QList<qint64> &categoryPalette();
const QList<qint64> &categoryIconCodes();
// The code point when it is one of the category icons, else the default icon.
qint64 categoryIconFromCode(qint64 code);
