#pragma once
// The colour dialogs' palette and colour codes (`ColorPalettes`): the
// Material Design swatches with their shades, then a near-black and a
// near-white swatch; the hexadecimal code of a colour (RRGGBB, or AARRGGBB
// where the dialog keeps the opacity) and its reading back.

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

struct NamedSwatch {
    QString name;
    QList<QRgb> shades; // lightest first
    QRgb main;
};

// The 21 swatches in their fixed order.
const QList<NamedSwatch> &namedPalette();
// RRGGBB or AARRGGBB, upper case, no "#".
QString colorCode(const QColor &color, bool withAlpha);
// "#"-prefixed or bare; 6 digits (opaque) or, with alpha, 8 digits. An
// invalid colour for anything else.
QColor parseColorCode(const QString &text, bool withAlpha);

class ColorPalettes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ColorPalettes(QObject *parent = nullptr) : QObject(parent) { }

    // [{name, main, shades: [colour...]}].
    Q_INVOKABLE QVariantList namedPalette() const;
    // The swatch holding this colour (its opacity aside) as a shade; -1 when none.
    Q_INVOKABLE int swatchIndexOf(const QColor &color) const;
    Q_INVOKABLE QString colorCode(const QColor &color, bool withAlpha) const { return ::colorCode(color, withAlpha); }
    Q_INVOKABLE QColor parseColorCode(const QString &text, bool withAlpha) const
    {
        return ::parseColorCode(text, withAlpha);
    }
    Q_INVOKABLE void copyText(const QString &text) const;
    Q_INVOKABLE QString pastedText() const;
};
