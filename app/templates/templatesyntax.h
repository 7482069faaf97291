#pragma once
// The lexical layer of the placeholder language: backslash escapes, the
// scanners that find brackets, markers and separators outside escapes,
// parentheses and quoted runs, the splitters built on them, and the number
// readers that the value formats share. Every scanner is one forward pass;
// the escape state is carried along rather than recounted per character, so
// long runs of backslashes stay linear.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace templates::syntax {

inline constexpr QChar kBackslash = u'\\';

// True when an odd number of backslashes stands directly before pos.
bool isEscapedAt(QStringView text, qsizetype pos);

// An apostrophe between two word characters (A-Z, a-z, 0-9, _) is a letter,
// as in "don't"; every other apostrophe and every double quote is a quote.
bool isQuoteAt(QStringView text, qsizetype pos);

qsizetype findOpeningBracket(QStringView text, qsizetype from);

struct ClosingBracket {
    qsizetype pos = -1;
    bool nested = false;
    // Where findDefaultMarker would find "::" in the text between the
    // brackets (-1: none), when the scan could tell: it sees the same
    // parentheses and quoted runs up to the first quote outside
    // parentheses, which only the default scan counts.
    qsizetype defaultMarker = -1;
    bool defaultMarkerKnown = false;
};
// Scans from the character after the "[" at open.
ClosingBracket findClosingBracket(QStringView text, qsizetype open);

qsizetype findDefaultMarker(QStringView text);
qsizetype findNameBar(QStringView text);
qsizetype findOptionsColon(QStringView text);
qsizetype findKeyValueEquals(QStringView text);

// Cuts at unescaped vertical bars; parts keep their backslashes.
QStringList splitOptionList(QStringView text);
// Cuts at unescaped commas outside quoted runs; parts keep their backslashes.
QStringList splitArgumentList(QStringView text);

// Resolves a backslash before one of the 15 syntax characters.
QString unescapeBackslashes(const QString &text);
// The same over 14 characters: a backslash before "?" stays.
QString unescapeListItem(const QString &text);
// Resolves only escaped square brackets (literal text of a body).
QString unescapeLiteralBrackets(QStringView text);
// The same, appended to out.
void appendLiteralBracketsUnescaped(QString &out, QStringView text);
QString decodeNewlineEscapes(const QString &text);
QString parseOptionValue(const QString &text, bool decodeNewlines = false);

// The general readers: an optional sign, then digits (with a point and an
// exponent for reals). Infinite and not-a-number results count as unreadable.
std::optional<double> readReal(QStringView text);
std::optional<int> readInteger(QStringView text);

} // namespace templates::syntax
