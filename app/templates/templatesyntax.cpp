/*
 * Scans placeholder text for brackets, markers and separators, cuts lists, resolves escapes and
 * reads numbers. The finders give an offset into the view they are handed, or -1, and the
 * splitters keep backslashes, so text must be cut first and unescaped last: done the other way
 * round, an escaped separator would look like a real one. Four finders are settings of
 * scanOutside, whose flags choose whether parentheses and quotes hide a target. No state is kept
 * between calls.
 */
#include "templates/templatesyntax.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace templates::syntax {

namespace {

constexpr QChar kApostrophe = u'\'';
constexpr QChar kDoubleQuote = u'"';
// The syntax characters a backslash escapes, with "?" last so that list
// items can leave it out.
constexpr char16_t kEscapable[] = u"\\[]|,:=!*>()'\"?";
// Leaves out the array's closing zero. It must match the string's length, since unescapeListItem
// drops "?" simply by counting one less.
constexpr qsizetype kEscapableCount = 15;
// Longest number text worth reading; anything longer is not a setting.
constexpr qsizetype kMaxNumberLength = 400;

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

bool isQuoteChar(QChar c) { return c == kApostrophe || c == kDoubleQuote; }

// Skips the character it has just resolved, so two backslashes and a "[" become one backslash and
// the "[", not a second escape. A backslash at the end, or before a character outside the set, is
// kept: backslash-n passes through whole, ready for decodeNewlineEscapes.
QString unescapeOver(const QString &text, qsizetype escapableCount)
{
    if (!text.contains(kBackslash))
        return text;
    const std::u16string_view escapable(kEscapable, escapableCount);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == kBackslash && i + 1 < text.size()
            && escapable.find(text.at(i + 1).unicode()) != std::u16string_view::npos) {
            out += text.at(i + 1);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// How a scanner treats quotes: the options and default scans let a
// word-internal apostrophe stand as a letter; argument lists quote with
// either character anywhere.
enum class QuoteRule { WordAware, Always };

// The characters any scanner reacts to; every other character is skipped
// at the cost of one table look-up.
constexpr std::array<bool, 128> kSyntaxChars = [] {
    // A character that a scanner tests for must be listed here, as isSyntaxChar drops the others
    // before any test is made.
    std::array<bool, 128> table{};
    for (const char c : {'\\', '\'', '"', '(', ')', '[', ']', '|', ':', '=', ','})
        table[std::size_t(c)] = true;
    return table;
}();

bool isSyntaxChar(char16_t c) { return c < kSyntaxChars.size() && kSyntaxChars[c]; }

template <QuoteRule Rule>
bool opensQuote(QStringView text, qsizetype i, char16_t c)
{
    if (c != kApostrophe.unicode() && c != kDoubleQuote.unicode())
        return false;
    return Rule == QuoteRule::Always || isQuoteAt(text, i);
}

// Finds the first unescaped target (the character `first`, followed by
// `second` when that is not 0) that stands outside quoted runs and, when
// TrackParens is set, outside parentheses. Quotes open runs everywhere when
// QuoteOutside is set, else only inside parentheses.
template <bool TrackParens, bool QuoteOutside, QuoteRule Rule>
qsizetype scanOutside(QStringView text, char16_t first, char16_t second = 0)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    int depth = 0;
    char16_t quote = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (!isSyntaxChar(c))
            continue;
        // A backslash takes the next character with it.
        if (c == kBackslash.unicode()) {
            ++i;
            continue;
        }
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if ((depth > 0 || QuoteOutside) && opensQuote<Rule>(text, i, c)) {
            quote = c;
            continue;
        }
        if (TrackParens && c == u'(') {
            ++depth;
            continue;
        }
        if (TrackParens && c == u')') {
            // An unmatched ")" leaves the depth at 0. A negative depth would fail the depth == 0
            // test below and hide the targets after it.
            depth = qMax(0, depth - 1);
            continue;
        }
        // With ":" given twice, "a:b::c" gives 3: the single colon at 1 has no second one after
        // it.
        if (depth == 0 && c == first && (!second || (i + 1 < n && p[i + 1] == second)))
            return i;
    }
    return -1;
}

// Gives one part more than the separators it cuts at, so empty text gives one empty part and
// "a||b" cut at bars gives three. When quotes count, one opens a run even inside a word, and a run
// that is never closed keeps the rest of the text in the last part.
QStringList splitAt(QStringView text, QChar separator, bool quoteAware)
{
    QStringList parts;
    qsizetype start = 0;
    QChar quote;
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == kBackslash) {
            escaped = true;
            continue;
        }
        if (quoteAware) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (isQuoteChar(c)) {
                quote = c;
                continue;
            }
        }
        if (c == separator) {
            parts.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    parts.append(text.mid(start).toString());
    return parts;
}

} // namespace

bool isEscapedAt(QStringView text, qsizetype pos)
{
    qsizetype run = 0;
    for (qsizetype i = pos - 1; i >= 0 && text.at(i) == kBackslash; --i)
        ++run;
    // Backslashes pair off from the left: after two the character is plain, after three it is
    // escaped.
    return run % 2 == 1;
}

bool isQuoteAt(QStringView text, qsizetype pos)
{
    const QChar c = text.at(pos);
    if (c == kDoubleQuote)
        return true;
    if (c != kApostrophe)
        return false;
    const bool wordBefore = pos > 0 && isWordChar(text.at(pos - 1));
    const bool wordAfter = pos + 1 < text.size() && isWordChar(text.at(pos + 1));
    return !(wordBefore && wordAfter);
}

qsizetype findOpeningBracket(QStringView text, qsizetype from)
{
    // The scan may start directly after a backslash, so the state is taken from the text before
    // the starting point.
    bool escaped = isEscapedAt(text, from);
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == kBackslash)
            escaped = true;
        else if (c == u'[')
            return i;
    }
    return -1;
}

// Square brackets are counted whatever the parenthesis depth, so a "(" left open does not hide the
// closing "]"; a quoted run inside parentheses does. For "[a::b]" with open at 0, the marker is
// seen at 2 and reported as 1, counted from the character after the bracket.
ClosingBracket findClosingBracket(QStringView text, qsizetype open)
{
    ClosingBracket result;
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    int depth = 0;
    int brackets = 1;
    char16_t quote = 0;
    // The default marker's scan, run alongside until the two could differ.
    bool markerOpen = true;
    bool markerKnown = true;
    qsizetype marker = -1;
    for (qsizetype i = open + 1; i < n; ++i) {
        const char16_t c = p[i];
        if (!isSyntaxChar(c))
            continue;
        // A backslash takes the next character with it.
        if (c == kBackslash.unicode()) {
            ++i;
            continue;
        }
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        // A word-internal apostrophe ("don't") is a letter here too: as a
        // quote it would swallow the rest of the body and leave the whole
        // placeholder as literal text.
        if (depth > 0 && opensQuote<QuoteRule::WordAware>(text, i, c)) {
            quote = c;
            continue;
        }
        // Whichever comes first settles the marker scan. After a "::" later quotes no longer
        // matter; after a quote the default scan would skip text that this loop still reads, so
        // the answer is given up as unknown.
        if (depth == 0 && markerOpen) {
            if (c == u':' && i + 1 < n && p[i + 1] == u':') {
                marker = i;
                markerOpen = false;
            } else if (opensQuote<QuoteRule::WordAware>(text, i, c)) {
                markerOpen = false;
                markerKnown = false;
            }
        }
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            depth = qMax(0, depth - 1);
        } else if (c == u'[') {
            ++brackets;
            result.nested = true;
        } else if (c == u']') {
            if (--brackets == 0) {
                result.pos = i;
                result.defaultMarkerKnown = markerKnown;
                result.defaultMarker = marker < 0 ? -1 : marker - (open + 1);
                return result;
            }
        }
    }
    // Without a closing bracket pos stays -1 and defaultMarkerKnown stays false; nested is cleared
    // to match.
    result.nested = false;
    return result;
}

qsizetype findDefaultMarker(QStringView text)
{
    return scanOutside<true, true, QuoteRule::WordAware>(text, u':', u':');
}

// With both flags off the depth stays 0 and no quote opens a run, so the first unescaped bar is
// found even between quotes.
qsizetype findNameBar(QStringView text) { return scanOutside<false, false, QuoteRule::Always>(text, u'|'); }

// Parentheses hide colons that belong to the arguments: "time(HH:mm):x" gives 11, not 7.
qsizetype findOptionsColon(QStringView text) { return scanOutside<true, true, QuoteRule::WordAware>(text, u':'); }

// Here parentheses hide nothing, while a quote of either kind hides "=" wherever it stands.
qsizetype findKeyValueEquals(QStringView text) { return scanOutside<false, true, QuoteRule::Always>(text, u'='); }

// Quotes do not protect a bar here; only a backslash does.
QStringList splitOptionList(QStringView text) { return splitAt(text, u'|', false); }

QStringList splitArgumentList(QStringView text) { return splitAt(text, u',', true); }

QString unescapeBackslashes(const QString &text) { return unescapeOver(text, kEscapableCount); }

QString unescapeListItem(const QString &text) { return unescapeOver(text, kEscapableCount - 1); }

void appendLiteralBracketsUnescaped(QString &out, QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype slash = text.indexOf(kBackslash, i);
        if (slash < 0) {
            out += text.mid(i);
            return;
        }
        out += text.mid(i, slash - i);
        qsizetype end = slash;
        while (end < text.size() && text.at(end) == kBackslash)
            ++end;
        qsizetype run = end - slash;
        // Only the backslash that escapes the bracket is dropped, and pairs are not merged: three
        // before "[" become two, while two stay two. Runs before other characters are copied
        // whole.
        if (end < text.size() && (text.at(end) == u'[' || text.at(end) == u']') && run % 2 == 1)
            --run;
        out.resize(out.size() + run, kBackslash);
        i = end;
    }
}

QString unescapeLiteralBrackets(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendLiteralBracketsUnescaped(out, text);
    return out;
}

QString decodeNewlineEscapes(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return out;
}

QString parseOptionValue(const QString &text, bool decodeNewlines)
{
    const QString trimmed = text.trimmed();
    QString value;
    // Spaces around a quoted value are dropped and those inside the quotes kept; an unquoted value
    // keeps its outer spaces, as the untrimmed text is used. The length check stops a lone quote
    // from serving as both ends.
    if (trimmed.size() >= 2 && isQuoteChar(trimmed.front()) && trimmed.front() == trimmed.back())
        value = unescapeBackslashes(trimmed.mid(1, trimmed.size() - 2));
    else
        value = unescapeBackslashes(text);
    return decodeNewlines ? decodeNewlineEscapes(value) : value;
}

std::optional<double> readReal(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxNumberLength)
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // from_chars takes a minus but no plus, so the plus is stepped over by hand, and "+-5" is
    // refused because it would then read as -5. A lone "+" leaves an empty range, which from_chars
    // rejects.
    if (*begin == '+' && ++begin != end && *begin == '-')
        return std::nullopt;
    // from_chars reads "inf" and "nan" too; the finiteness check drops them.
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The whole text must be used up, so "12px" is unreadable, and so is " 12", since from_chars
    // does not skip spaces. A value out of range, such as "1e999", comes back as an error.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> readInteger(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxNumberLength)
        return std::nullopt;
    const QByteArray bytes = text.toLatin1();
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    if (*begin == '+' && ++begin != end && *begin == '-')
        return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // "3.0" stops at the point and is refused, not rounded; a number too large for int is refused,
    // not clamped.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace templates::syntax
