/*
 * Builds one fixed list of named colour swatches and turns colours into hexadecimal codes and
 * back. The list is made once, on first use, from literal shade tables and two computed ramps, and
 * is then shared by the free functions and the QML object. The QML methods convert its raw pixel
 * values to QColor or search it; two more pass text to and from the system clipboard.
 */
#include "colorpalettes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

constexpr int kMainShade = 5; // shade 500 among 50, 100 ... 900

// Takes the sixth shade as the main colour, so at least six are needed; Red gives 0xFFF44336. Grey
// is written out in full below because its extra shade 350 moves 0xFFBDBDBD into sixth place,
// ahead of its main colour.
NamedSwatch material(const char *name, std::initializer_list<QRgb> shades)
{
    const QList<QRgb> list(shades);
    return {QString::fromLatin1(name), list, list.at(kMainShade)};
}

// Ten steps from the colour towards white (lighter) or black (darker).
NamedSwatch ramp(const char *name, QRgb main, bool towardsWhite)
{
    QList<QRgb> shades;
    const QColor base = QColor::fromRgba(main);
    for (int i = 0; i < 10; ++i) {
        // The share of the way to the target, between 0 and 0.81. It falls in the lighter ramp and
        // rises in the darker one, which keeps both lists lightest first. For near black the last
        // step is 10 - 10 * 0.81 = 1.9, rounded to 2, giving 0xFF020202.
        const qreal t = towardsWhite ? (9 - i) / 10.0 * 0.9 : i / 10.0 * 0.9;
        const QColor target = towardsWhite ? QColor(Qt::white) : QColor(Qt::black);
        shades << qRgb(qRound(base.red() + (target.red() - base.red()) * t),
                       qRound(base.green() + (target.green() - base.green()) * t),
                       qRound(base.blue() + (target.blue() - base.blue()) * t));
    }
    // The step with t = 0 is the colour itself: last when lightening, first when darkening.
    // Storing main there makes sure that it is found among its own shades.
    if (towardsWhite)
        shades.last() = main;
    else
        shades.first() = main;
    return {QString::fromLatin1(name), shades, main};
}

} // namespace

const QList<NamedSwatch> &namedPalette()
{
    // Built at the first call; the returned reference stays valid until the program ends. The
    // order counts, because swatchIndexOf gives positions in this list: Red is 0, Grey 18 and the
    // two ramps 19 and 20.
    static const QList<NamedSwatch> palette{
        material("Red", {0xFFFFEBEE, 0xFFFFCDD2, 0xFFEF9A9A, 0xFFE57373, 0xFFEF5350, 0xFFF44336, 0xFFE53935, 0xFFD32F2F,
                         0xFFC62828, 0xFFB71C1C}),
        material("Pink", {0xFFFCE4EC, 0xFFF8BBD0, 0xFFF48FB1, 0xFFF06292, 0xFFEC407A, 0xFFE91E63, 0xFFD81B60,
                          0xFFC2185B, 0xFFAD1457, 0xFF880E4F}),
        material("Purple", {0xFFF3E5F5, 0xFFE1BEE7, 0xFFCE93D8, 0xFFBA68C8, 0xFFAB47BC, 0xFF9C27B0, 0xFF8E24AA,
                            0xFF7B1FA2, 0xFF6A1B9A, 0xFF4A148C}),
        material("Deep purple", {0xFFEDE7F6, 0xFFD1C4E9, 0xFFB39DDB, 0xFF9575CD, 0xFF7E57C2, 0xFF673AB7, 0xFF5E35B1,
                                 0xFF512DA8, 0xFF4527A0, 0xFF311B92}),
        material("Indigo", {0xFFE8EAF6, 0xFFC5CAE9, 0xFF9FA8DA, 0xFF7986CB, 0xFF5C6BC0, 0xFF3F51B5, 0xFF3949AB,
                            0xFF303F9F, 0xFF283593, 0xFF1A237E}),
        material("Blue", {0xFFE3F2FD, 0xFFBBDEFB, 0xFF90CAF9, 0xFF64B5F6, 0xFF42A5F5, 0xFF2196F3, 0xFF1E88E5,
                          0xFF1976D2, 0xFF1565C0, 0xFF0D47A1}),
        material("Light blue", {0xFFE1F5FE, 0xFFB3E5FC, 0xFF81D4FA, 0xFF4FC3F7, 0xFF29B6F6, 0xFF03A9F4, 0xFF039BE5,
                                0xFF0288D1, 0xFF0277BD, 0xFF01579B}),
        material("Cyan", {0xFFE0F7FA, 0xFFB2EBF2, 0xFF80DEEA, 0xFF4DD0E1, 0xFF26C6DA, 0xFF00BCD4, 0xFF00ACC1,
                          0xFF0097A7, 0xFF00838F, 0xFF006064}),
        material("Teal", {0xFFE0F2F1, 0xFFB2DFDB, 0xFF80CBC4, 0xFF4DB6AC, 0xFF26A69A, 0xFF009688, 0xFF00897B,
                          0xFF00796B, 0xFF00695C, 0xFF004D40}),
        material("Green", {0xFFE8F5E9, 0xFFC8E6C9, 0xFFA5D6A7, 0xFF81C784, 0xFF66BB6A, 0xFF4CAF50, 0xFF43A047,
                           0xFF388E3C, 0xFF2E7D32, 0xFF1B5E20}),
        material("Light green", {0xFFF1F8E9, 0xFFDCEDC8, 0xFFC5E1A5, 0xFFAED581, 0xFF9CCC65, 0xFF8BC34A, 0xFF7CB342,
                                 0xFF689F38, 0xFF558B2F, 0xFF33691E}),
        material("Lime", {0xFFF9FBE7, 0xFFF0F4C3, 0xFFE6EE9C, 0xFFDCE775, 0xFFD4E157, 0xFFCDDC39, 0xFFC0CA33,
                          0xFFAFB42B, 0xFF9E9D24, 0xFF827717}),
        material("Yellow", {0xFFFFFDE7, 0xFFFFF9C4, 0xFFFFF59D, 0xFFFFF176, 0xFFFFEE58, 0xFFFFEB3B, 0xFFFDD835,
                            0xFFFBC02D, 0xFFF9A825, 0xFFF57F17}),
        material("Amber", {0xFFFFF8E1, 0xFFFFECB3, 0xFFFFE082, 0xFFFFD54F, 0xFFFFCA28, 0xFFFFC107, 0xFFFFB300,
                           0xFFFFA000, 0xFFFF8F00, 0xFFFF6F00}),
        material("Orange", {0xFFFFF3E0, 0xFFFFE0B2, 0xFFFFCC80, 0xFFFFB74D, 0xFFFFA726, 0xFFFF9800, 0xFFFB8C00,
                            0xFFF57C00, 0xFFEF6C00, 0xFFE65100}),
        material("Deep orange", {0xFFFBE9E7, 0xFFFFCCBC, 0xFFFFAB91, 0xFFFF8A65, 0xFFFF7043, 0xFFFF5722, 0xFFF4511E,
                                 0xFFE64A19, 0xFFD84315, 0xFFBF360C}),
        material("Brown", {0xFFEFEBE9, 0xFFD7CCC8, 0xFFBCAAA4, 0xFFA1887F, 0xFF8D6E63, 0xFF795548, 0xFF6D4C41,
                           0xFF5D4037, 0xFF4E342E, 0xFF3E2723}),
        material("Blue grey", {0xFFECEFF1, 0xFFCFD8DC, 0xFFB0BEC5, 0xFF90A4AE, 0xFF78909C, 0xFF607D8B, 0xFF546E7A,
                               0xFF455A64, 0xFF37474F, 0xFF263238}),
        // Grey also has the shades 350 and 850.
        {QStringLiteral("Grey"),
         {0xFFFAFAFA, 0xFFF5F5F5, 0xFFEEEEEE, 0xFFE0E0E0, 0xFFD6D6D6, 0xFFBDBDBD, 0xFF9E9E9E, 0xFF757575, 0xFF616161,
          0xFF424242, 0xFF303030, 0xFF212121},
         0xFF9E9E9E},
        ramp("Near black", 0xFF0A0A0A, false),
        ramp("Near white", 0xFFFAFAFB, true),
    };
    return palette;
}

QString colorCode(const QColor &color, bool withAlpha)
{
    // The mask drops the opacity and the padding keeps leading zeros: 0xFF0A0A0A without alpha
    // gives 0A0A0A, not A0A0A.
    const QRgb rgba = color.rgba();
    const QString hex
        = QStringLiteral("%1").arg(withAlpha ? rgba : (rgba & 0xFFFFFF), withAlpha ? 8 : 6, 16, QLatin1Char('0'));
    return hex.toUpper();
}

QColor parseColorCode(const QString &text, bool withAlpha)
{
    // Exactly 6 or 8 digits pass, so a short form such as #FFF is refused. The match also means
    // that toUInt below cannot fail: 8 hexadecimal digits fill 32 bits and no more.
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    const QRegularExpressionMatch m = hex.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QString digits = m.captured(1);
    // A code with an opacity that the caller does not keep is refused as a whole rather than cut
    // to its colour part.
    if (digits.size() == 8 && !withAlpha)
        return {};
    const quint32 value = digits.toUInt(nullptr, 16);
    // Six digits get full opacity, so 2196F3 becomes 0xFF2196F3; eight carry their own, so
    // 802196F3 has alpha 0x80.
    return QColor::fromRgba(digits.size() == 6 ? (0xFF000000u | value) : value);
}

QVariantList ColorPalettes::namedPalette() const
{
    QVariantList out;
    // The leading :: selects the free function; without it the method would call itself without
    // end.
    for (const NamedSwatch &s : ::namedPalette()) {
        QVariantList shades;
        for (QRgb shade : s.shades)
            shades << QColor::fromRgba(shade);
        out << QVariantMap{{QStringLiteral("name"), s.name},
                           {QStringLiteral("main"), QColor::fromRgba(s.main)},
                           {QStringLiteral("shades"), shades}};
    }
    return out;
}

int ColorPalettes::swatchIndexOf(const QColor &color) const
{
    if (!color.isValid())
        return -1;
    // The stored shades are opaque, so 0x80F44336 becomes 0xFFF44336 before the search and is
    // found in Red, index 0. Only an exact match counts; no nearest shade is looked for.
    const QRgb opaque = color.rgba() | 0xFF000000u;
    const QList<NamedSwatch> &palette = ::namedPalette();
    for (int i = 0; i < palette.size(); ++i) {
        if (palette.at(i).shades.contains(opaque))
            return i;
    }
    return -1;
}

void ColorPalettes::copyText(const QString &text) const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString ColorPalettes::pastedText() const
{
    // An empty result stands both for no clipboard and for a clipboard without text.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}
