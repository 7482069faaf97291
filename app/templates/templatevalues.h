#pragma once
// The value formats that parser, form, prompt view and fill-in share: how a
// colour, a number, a yes/no value, a list of selected options and a choice
// are read from text and written back. Pure functions; unreadable input
// gives the empty text or none and the callers fall back to defaults.

#include "templates/templatetypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace templates::values {

// Joins the selected options of a multiselect inside the form.
inline constexpr QChar kListSeparatorChar = QChar(0x1F);
inline constexpr int kPrecisionCap = 12;

// Colours are 32-bit ARGB values.
std::optional<std::uint32_t> parseColorValue(const QString &text);
std::optional<std::uint32_t> parseHexColor(const QString &text);
std::optional<std::uint32_t> parseColorFunction(const QString &text);
std::optional<int> parseColorChannel(const QString &text);
std::optional<int> parseAlphaComponent(const QString &text);
QString formatColorValue(std::uint32_t argb, TemplateColorFormat format);
QString alphaFractionText(int alpha);
QString formatColorFieldValue(const QString &text, TemplateColorFormat format);

QString formatNumberFieldValue(const QString &text, std::optional<double> min, std::optional<double> max,
    std::optional<int> precision, std::optional<double> step);
QString formatNumberValue(double value, std::optional<int> precision, std::optional<double> step);
std::optional<int> effectivePrecision(std::optional<int> precision, std::optional<double> step);
int clampPrecision(int precision);
int stepDecimals(double step);
double roundToPrecision(double value, std::optional<int> precision, std::optional<double> step);

// "true", "false" or none.
std::optional<QString> normalizeBoolText(const QString &text);

QStringList splitListValue(const QString &value, const QString &separator);
QStringList splitOnUnescapedComma(const QString &text);
QStringList splitOnUnescapedSeparator(const QString &text, const QString &separator);
QStringList parseSelectedOptions(
    const QString &value, const QStringList &options, const QHash<QString, int> *optionIndex, const QString &separator);
QString normalizeMultiselectValue(const QString &value, const QStringList &options, const QString &separator,
    const QHash<QString, int> *optionIndex = nullptr);
QString resolveChoiceDefault(
    const QStringList &options, const QString &defaultText, const QHash<QString, int> *optionIndex = nullptr);
std::optional<int> parseOptionReference(const QString &text);
// Option text to position; for a repeated text the last position wins.
QHash<QString, int> buildOptionIndex(const QStringList &options);

// Text pasted into a single-line input: every line break goes, a carriage
// return as well as a line feed, so a Windows clipboard "a\r\nb" gives "ab".
QString singleLinePasteText(const QString &text);

} // namespace templates::values
