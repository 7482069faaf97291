#pragma once
// The choices of the category editor's pickers: the colour swatches (24-bit
// RGB main colours of the Material Design palette, red first) and the icons
// ("Material Design Icons" code points, the default folder first). The
// app's category icon look-up accepts exactly these icons.

#include <QList>

const QList<qint64> &categoryPalette();
const QList<qint64> &categoryIconCodes();
