/*
 * Turns text into colours, numbers, yes/no values and option lists, and writes such values back in
 * one settled form. The two functions that format a field go from text to text: they parse first
 * and hand the result to the matching formatter. For numbers, rounding and printing both ask
 * effectivePrecision, so they agree on the decimals. Lists are cut by splitListValue, and the
 * parts are then looked up by option text or by a "#n" position. Apart from the compiled patterns
 * nothing is kept between calls, so they may come in any order.
 */
#include "templates/templatevalues.h"

#include "templates/templatesyntax.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace templates::values {

namespace {

constexpr std::uint32_t kOpaqueAlpha = 0xFF;
constexpr int kByteMax = 255;
// Three decimals are enough to get a byte back: the error is at most 0.0005 * 255, about 0.13,
// well under the half that would round to a neighbour.
constexpr int kAlphaDecimals = 3;
// Whole numbers below this print in plain digits; beyond it the shortest
// form (with an exponent) is both shorter and exact.
constexpr double kPlainDigitsLimit = 1e21;

// The three functional notations; compiled once and shared.
const QRegularExpression &rgbPattern()
{
    // The groups take anything without a comma or white space; whether it is a number in range is
    // left to the component parsers. The anchors refuse text before or after the notation.
    static const QRegularExpression re(QStringLiteral(R"(^rgb\(\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &argbPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^argb\(\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &rgbaPattern()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^rgba\(\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*,\s*([^,\s]+)\s*\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The parts are not masked, so each must already lie in 0 to 255 or it would spill into its
// neighbour. The casts come before the shifts because 255 << 24 does not fit an int.
std::uint32_t argbOf(int a, int r, int g, int b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Accepts ASCII digits and letters only.
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

QString hexByte(std::uint32_t byte) { return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

QString shortestReal(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// Expects fixed notation: in "1.5e10" it would eat the exponent's zero. Text without a point is
// left alone, since the zeros of "100" count; "1.50" gives "1.5" and "2.000" gives "2".
QString stripTrailingZeros(QString text)
{
    if (!text.contains(u'.'))
        return text;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

std::optional<std::uint32_t> parseColorValue(const QString &text)
{
    if (auto hex = parseHexColor(text))
        return hex;
    return parseColorFunction(text);
}

// The prefix is optional. "#F80" widens to "FF8800", gets its opaque alpha and becomes 0xFFFF8800.
std::optional<std::uint32_t> parseHexColor(const QString &text)
{
    QString hex = text.trimmed();
    if (hex.isEmpty())
        return std::nullopt;
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    else if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        hex.remove(0, 2);
    // Short forms double each digit. With four digits the first is the alpha, as in the
    // eight-digit form and unlike CSS: "8F80" becomes "88FF8800".
    if (hex.size() == 3 || hex.size() == 4) {
        QString wide;
        for (QChar c : hex)
            wide += QString(2, c);
        hex = wide;
    }
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    // The conversion below discards its success flag and gives 0 on failure, which would pass for
    // transparent black, so bad digits must be turned away here.
    for (QChar c : hex)
        if (!isHexDigit(c))
            return std::nullopt;
    if (hex.size() == 6)
        hex.prepend(QLatin1String("FF"));
    return std::uint32_t(hex.toUInt(nullptr, 16));
}

std::optional<std::uint32_t> parseColorFunction(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // first is the group that holds red: 1 for rgb and rgba, 2 for argb, where group 1 is the
    // alpha. One unreadable channel voids the whole colour.
    auto channels = [](const QRegularExpressionMatch &m, int first) -> std::optional<std::array<int, 3>> {
        std::array<int, 3> rgb{};
        for (int i = 0; i < 3; ++i) {
            const auto c = parseColorChannel(m.captured(first + i));
            if (!c)
                return std::nullopt;
            rgb[std::size_t(i)] = *c;
        }
        return rgb;
    };
    if (const auto m = rgbPattern().match(t); m.hasMatch()) {
        const auto rgb = channels(m, 1);
        if (!rgb)
            return std::nullopt;
        return argbOf(kOpaqueAlpha, (*rgb)[0], (*rgb)[1], (*rgb)[2]);
    }
    if (const auto m = argbPattern().match(t); m.hasMatch()) {
        const auto alpha = parseAlphaComponent(m.captured(1));
        const auto rgb = channels(m, 2);
        if (!alpha || !rgb)
            return std::nullopt;
        return argbOf(*alpha, (*rgb)[0], (*rgb)[1], (*rgb)[2]);
    }
    if (const auto m = rgbaPattern().match(t); m.hasMatch()) {
        const auto rgb = channels(m, 1);
        const auto alpha = parseAlphaComponent(m.captured(4));
        if (!alpha || !rgb)
            return std::nullopt;
        return argbOf(*alpha, (*rgb)[0], (*rgb)[1], (*rgb)[2]);
    }
    return std::nullopt;
}

// A number out of range is refused, not clamped: "256" gives none.
std::optional<int> parseColorChannel(const QString &text)
{
    const auto v = syntax::readInteger(text.trimmed());
    if (!v || *v < 0 || *v > kByteMax)
        return std::nullopt;
    return v;
}

// "0.5" gives 127.5 and rounds to 128, while "128" is taken as the byte itself. Values below 0 or
// above 255 give none.
std::optional<int> parseAlphaComponent(const QString &text)
{
    const auto v = syntax::readReal(text.trimmed());
    if (!v || *v < 0 || *v > kByteMax)
        return std::nullopt;
    // Up to 1 the value is a fraction: "1" is fully opaque, not the byte 1.
    const double byte = *v <= 1 ? *v * kByteMax : *v;
    return int(std::round(byte));
}

QString formatColorValue(std::uint32_t argb, TemplateColorFormat format)
{
    const std::uint32_t a = (argb >> 24) & 0xFF;
    const std::uint32_t r = (argb >> 16) & 0xFF;
    const std::uint32_t g = (argb >> 8) & 0xFF;
    const std::uint32_t b = argb & 0xFF;
    // Auto is settled before the switch: an opaque colour gets six digits, any other eight, so
    // that its alpha is not lost. An explicit Hex or Rgb leaves the alpha out.
    if (format == TemplateColorFormat::Auto)
        format = a == kOpaqueAlpha ? TemplateColorFormat::Hex : TemplateColorFormat::Hexa;
    switch (format) {
    case TemplateColorFormat::Hex:
        return u'#' + hexByte(r) + hexByte(g) + hexByte(b);
    case TemplateColorFormat::Hexa:
        return u'#' + hexByte(a) + hexByte(r) + hexByte(g) + hexByte(b);
    case TemplateColorFormat::Rgb:
        return QStringLiteral("rgb(%1,%2,%3)").arg(r).arg(g).arg(b);
    case TemplateColorFormat::Argb:
        return QStringLiteral("argb(%1,%2,%3,%4)").arg(a).arg(r).arg(g).arg(b);
    // Rgba is written after the switch; Auto was replaced above and is listed only to complete the
    // cases.
    case TemplateColorFormat::Rgba:
    case TemplateColorFormat::Auto:
        break;
    }
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(r).arg(g).arg(b).arg(alphaFractionText(int(a)));
}

// 128 / 255 prints as "0.502", which parseAlphaComponent reads back as 128.01 and rounds to 128;
// 255 prints as "1".
QString alphaFractionText(int alpha)
{
    return stripTrailingZeros(QString::number(double(alpha) / kByteMax, 'f', kAlphaDecimals));
}

QString formatColorFieldValue(const QString &text, TemplateColorFormat format)
{
    const auto colour = parseColorValue(text);
    return colour ? formatColorValue(*colour, format) : QString();
}

// Empty or unreadable text returns before the limits are looked at, so a limit never stands in for
// a missing number. The maximum is applied last and wins if the two cross: 5 with min 10 and max 3
// becomes 3.
QString formatNumberFieldValue(const QString &text, std::optional<double> min, std::optional<double> max,
    std::optional<int> precision, std::optional<double> step)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    auto value = syntax::readReal(t);
    if (!value)
        return {};
    if (min && *value < *min)
        value = min;
    if (max && *value > *max)
        value = max;
    return formatNumberValue(*value, precision, step);
}

// A step sets only the number of decimals; values are not moved onto its multiples. With step
// 0.25, 2.3 stays "2.3".
QString formatNumberValue(double value, std::optional<int> precision, std::optional<double> step)
{
    const auto p = effectivePrecision(precision, step);
    double rounded = roundToPrecision(value, precision, step);
    // A value rounded to zero prints as "0", not "-0".
    if (rounded == 0)
        rounded = 0;
    if (!p) {
        if (std::isfinite(rounded) && rounded == std::trunc(rounded) && std::fabs(rounded) < kPlainDigitsLimit)
            return QString::number(rounded, 'f', 0);
        return shortestReal(rounded);
    }
    const QString fixed = QString::number(rounded, 'f', *p);
    // An explicit precision keeps its zeros, decimals derived from a step do not: 2.5 prints as
    // "2.50" with precision 2 and as "2.5" with step 0.25.
    return precision ? fixed : stripTrailingZeros(fixed);
}

// An explicit precision beats the step. None means no rounding at all, which differs from 0, where
// 2.7 becomes 3.
std::optional<int> effectivePrecision(std::optional<int> precision, std::optional<double> step)
{
    if (precision)
        return clampPrecision(*precision);
    if (step)
        return stepDecimals(*step);
    return std::nullopt;
}

int clampPrecision(int precision) { return qBound(0, precision, kPrecisionCap); }

// Counts the decimals needed to write the step: 0.25 gives 2, 5 gives 0. The sign does not matter.
int stepDecimals(double step)
{
    const double a = std::fabs(step);
    if (a == 0 || !std::isfinite(a))
        return 0;
    // The shortest form shows 0.1 without its binary tail. A small step comes out with an
    // exponent, so 0.00001 is written again in fixed notation as "0.000010000000" and stripped to
    // "0.00001", giving 5.
    QString text = shortestReal(a);
    if (text.contains(u'e', Qt::CaseInsensitive))
        text = QString::number(a, 'f', kPrecisionCap);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    text = stripTrailingZeros(text);
    // Searched again because stripping can remove the point: 1e22 in fixed notation has only zeros
    // after it.
    const qsizetype pointLeft = text.indexOf(u'.');
    if (pointLeft < 0)
        return 0;
    return int(qMin<qsizetype>(text.size() - pointLeft - 1, kPrecisionCap));
}

// Halves go away from zero: 0.125 at precision 2 scales to 12.5, rounds to 13 and gives 0.13;
// -0.125 gives -0.13.
double roundToPrecision(double value, std::optional<int> precision, std::optional<double> step)
{
    const auto p = effectivePrecision(precision, step);
    if (!p)
        return value;
    const double scale = std::pow(10.0, *p);
    const double scaled = value * scale;
    // Beyond 2^53 a real has no fraction left to round, and a product that
    // overflows would turn the value into infinity.
    if (!std::isfinite(scaled))
        return value;
    return std::round(scaled) / scale;
}

// Case and outer spaces are ignored. Unknown or empty text gives none, so callers can tell it from
// a real "false".
std::optional<QString> normalizeBoolText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"1" || t == u"yes" || t == u"on")
        return QStringLiteral("true");
    if (t == u"false" || t == u"0" || t == u"no" || t == u"off")
        return QStringLiteral("false");
    return std::nullopt;
}

QStringList splitListValue(const QString &value, const QString &separator)
{
    if (value.isEmpty())
        return {};
    // The form's own separator is tested first, so options that contain commas stay whole. Next
    // comes the given separator if it occurs, else the comma: with ";", "a,b;c" gives "a,b" and
    // "c", but "a,b" gives "a" and "b".
    if (value.contains(kListSeparatorChar))
        return value.split(kListSeparatorChar);
    if (separator.isEmpty() || !value.contains(separator))
        return splitOnUnescapedComma(value);
    return splitOnUnescapedSeparator(value, separator);
}

QStringList splitOnUnescapedComma(const QString &text) { return splitOnUnescapedSeparator(text, QStringLiteral(",")); }

// A separator counts as escaped after an odd run of backslashes: a\,b stays one part, while a\\,b
// is cut after the second backslash. Backslashes stay in the parts, and empty parts are kept, so
// "a,,b" gives three.
QStringList splitOnUnescapedSeparator(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    // An empty separator would match everywhere without moving i, and the loop would never end.
    if (separator.isEmpty())
        return { text };
    QStringList parts;
    qsizetype start = 0;
    qsizetype backslashes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (backslashes % 2 == 0 && QStringView(text).mid(i).startsWith(separator)) {
            parts.append(text.mid(start, i - start));
            i += separator.size();
            start = i;
            backslashes = 0;
            continue;
        }
        backslashes = text.at(i) == syntax::kBackslash ? backslashes + 1 : 0;
        ++i;
    }
    parts.append(text.mid(start));
    return parts;
}

// The result follows the order of value, not of options. With options a, b, c, the value "#2,a,b"
// gives b, a: the last part is already taken. A passed index must be built from these same
// options, since its positions are used without a range check.
QStringList parseSelectedOptions(
    const QString &value, const QStringList &options, const QHash<QString, int> *optionIndex, const QString &separator)
{
    if (value.isEmpty() || options.isEmpty())
        return {};
    QHash<QString, int> ownIndex;
    if (!optionIndex) {
        ownIndex = buildOptionIndex(options);
        optionIndex = &ownIndex;
    }
    QStringList selected;
    QList<bool> taken(options.size(), false);
    for (const QString &rawPart : splitListValue(value, separator)) {
        // Unescaping has to wait until after the split, which needs the backslashes.
        const QString part = syntax::unescapeListItem(rawPart.trimmed());
        if (part.isEmpty())
            continue;
        // The text is tried before the reference, so an option literally named "#1" can be
        // selected.
        int position = optionIndex->value(part, -1);
        if (position < 0) {
            const auto n = parseOptionReference(part);
            if (n && *n >= 1 && *n <= options.size())
                position = *n - 1;
        }
        if (position < 0 || taken.at(position))
            continue;
        taken[position] = true;
        selected.append(options.at(position));
    }
    return selected;
}

QString normalizeMultiselectValue(
    const QString &value, const QStringList &options, const QString &separator, const QHash<QString, int> *optionIndex)
{
    // With two or more options the result holds the form's separator, so splitListValue later cuts
    // it there whatever separator it is given.
    return parseSelectedOptions(value, options, optionIndex, separator).join(kListSeparatorChar);
}

// With options "low" and "high", "#2" gives "high"; "#5" or unknown text falls back to "low". The
// result is empty only without options or when the chosen option is itself empty.
QString resolveChoiceDefault(
    const QStringList &options, const QString &defaultText, const QHash<QString, int> *optionIndex)
{
    if (options.isEmpty())
        return {};
    const QString d = defaultText.trimmed();
    if (!d.isEmpty()) {
        if (optionIndex ? optionIndex->contains(d) : options.contains(d))
            return d;
        const auto n = parseOptionReference(d);
        if (n && *n >= 1 && *n <= options.size())
            return options.at(*n - 1);
    }
    return options.first();
}

// Returns the number as written, counted from 1; callers check it against the list and subtract 1.
// "# 3" is read like "#3".
std::optional<int> parseOptionReference(const QString &text)
{
    if (!text.startsWith(u'#'))
        return std::nullopt;
    return syntax::readInteger(QStringView(text).mid(1).trimmed());
}

QHash<QString, int> buildOptionIndex(const QStringList &options)
{
    QHash<QString, int> index;
    index.reserve(options.size());
    for (int i = 0; i < options.size(); ++i)
        index.insert(options.at(i), i);
    return index;
}

QString singleLinePasteText(const QString &text)
{
    QString out = text;
    out.remove(u'\n');
    out.remove(u'\r');
    return out;
}

} // namespace templates::values
