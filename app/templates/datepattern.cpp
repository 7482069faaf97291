/*
 * Turns a pattern into a list of tokens once, then walks that list to print a moment or to read
 * one back. compile() refuses what it cannot handle, so format() and parse() can rely on literals
 * that are not empty and on letter counts of one or two, or for the year one or three to nine.
 * parse() goes left to right and never backtracks, so each number field must know its width before
 * it reads.
 */
#include "templates/datepattern.h"

namespace templates {

namespace {

constexpr int kYearWidth = 4;
constexpr int kFieldWidth = 2;
// Longest year the reader takes; QDate covers far more, nobody types more.
constexpr int kMaxYearLetters = 9;
constexpr int kMaxHour = 23;
constexpr int kMaxMinute = 59;
constexpr int kMonths = 12;

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// The decimal digits of the value, zero-padded to at least width.
void appendPadded(QString &out, int value, int width)
{
    if (value < 0) {
        out += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        return;
    }
    char16_t digits[16];
    int n = 0;
    // Digits come out lowest first and are written back in reverse. 7 at width 2 stores "7", gets
    // one zero and gives "07"; 2024 at width 1 stays "2024", as the width never cuts. The do-while
    // makes a value of 0 yield one digit.
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 16);
    for (int i = n; i < width; ++i)
        out += u'0';
    while (n > 0)
        out += QChar(digits[--n]);
}

} // namespace

std::optional<DatePattern> DatePattern::compile(QStringView pattern)
{
    DatePattern compiled;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern.at(i);
        if (c == u'\'')
            return std::nullopt;
        // Neighbouring literal characters gather in one token, so "d. M" becomes day, ". ", month.
        if (!isAsciiLetter(c)) {
            if (compiled.m_tokens.isEmpty() || compiled.m_tokens.last().part != Part::Literal)
                compiled.m_tokens.append(Token{});
            compiled.m_tokens.last().literal += c;
            ++i;
            continue;
        }
        // A run of the same letter is one field and its length is the count: "yyyyMM" gives a year
        // of 4 and a month of 2.
        qsizetype end = i;
        while (end < pattern.size() && pattern.at(end) == c)
            ++end;
        const int count = int(end - i);
        Token token;
        token.count = count;
        switch (c.unicode()) {
        case 'y':
            // "yy" is LDML's two-digit year, which cannot be read back safely.
            if (count == 2 || count > kMaxYearLetters)
                return std::nullopt;
            token.part = Part::Year;
            break;
        case 'M':
            token.part = Part::Month;
            break;
        case 'd':
            token.part = Part::Day;
            break;
        case 'H':
            token.part = Part::Hour;
            break;
        case 'm':
            token.part = Part::Minute;
            break;
        default:
            return std::nullopt;
        }
        if (token.part != Part::Year && count > kFieldWidth)
            return std::nullopt;
        compiled.m_tokens.append(token);
        i = end;
    }
    return compiled;
}

std::optional<QString> DatePattern::format(const TemplateMoment &moment) const
{
    if (!moment.date.isValid() || moment.date.year() < 1)
        return std::nullopt;
    QString out;
    out.reserve(24);
    for (const Token &t : m_tokens) {
        switch (t.part) {
        case Part::Literal:
            out += t.literal;
            break;
        case Part::Year:
            appendPadded(out, moment.date.year(), t.count);
            break;
        case Part::Month:
            appendPadded(out, moment.date.month(), t.count);
            break;
        case Part::Day:
            appendPadded(out, moment.date.day(), t.count);
            break;
        case Part::Hour:
            appendPadded(out, moment.hour, t.count);
            break;
        case Part::Minute:
            appendPadded(out, moment.minute, t.count);
            break;
        }
    }
    return out;
}

std::optional<TemplateMoment> DatePattern::parse(QStringView text) const
{
    // Parts the pattern lacks keep these values. A part that occurs twice is read twice, and the
    // last value wins.
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
    qsizetype pos = 0;
    for (qsizetype k = 0; k < m_tokens.size(); ++k) {
        const Token &t = m_tokens.at(k);
        if (t.part == Part::Literal) {
            if (!text.mid(pos).startsWith(t.literal))
                return std::nullopt;
            pos += t.literal.size();
            continue;
        }
        // A letter written twice (or the year four times) asks for exactly
        // that many digits; a single letter takes up to its natural width,
        // or exactly that width when another number field follows directly,
        // since nothing else would tell where it ends.
        const int naturalWidth = t.part == Part::Year ? kYearWidth : kFieldWidth;
        // With the pattern "Hm", "0930" reads as 09 and 30. "930" reads as 93 and 0, and the hour
        // check then refuses it; the hour is not shortened to 9 to make the text fit.
        const bool abutting = k + 1 < m_tokens.size() && m_tokens.at(k + 1).part != Part::Literal;
        int minDigits = 1;
        int maxDigits = naturalWidth;
        if (t.count > 1)
            minDigits = maxDigits = t.count;
        else if (abutting)
            minDigits = naturalWidth;
        int value = 0;
        int digits = 0;
        while (digits < maxDigits && pos < text.size() && isDigit(text.at(pos))) {
            // At most nine digits are read, for the longest year, and 999999999 still fits in an
            // int.
            value = value * 10 + (text.at(pos).unicode() - '0');
            ++digits;
            ++pos;
        }
        if (digits < minDigits)
            return std::nullopt;
        switch (t.part) {
        case Part::Year:
            year = value;
            break;
        case Part::Month:
            month = value;
            break;
        case Part::Day:
            day = value;
            break;
        case Part::Hour:
            hour = value;
            break;
        case Part::Minute:
            minute = value;
            break;
        case Part::Literal:
            break;
        }
    }
    // Text left over after the last token is a mismatch, even a trailing space.
    if (pos != text.size())
        return std::nullopt;
    // Only digits were read, so no value is negative and hour and minute need just an upper bound.
    // The day is left to QDate.
    if (year < 1 || month < 1 || month > kMonths || hour > kMaxHour || minute > kMaxMinute)
        return std::nullopt;
    // QDate knows the month lengths: 31 April fails, while 29 February passes for a pattern
    // without a year, because the default year 2000 is a leap year.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return TemplateMoment{ date, hour, minute };
}

} // namespace templates
