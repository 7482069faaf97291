/*
 * Converts times between a count of microseconds since 1970, ISO text and QDateTime, which holds
 * only milliseconds. Division that rounds down splits the count, so that times before 1970 come
 * out right as well. Writing goes through format(). Reading goes through readIsoFields(), which
 * checks and splits the text, and then parseIso(), which makes the count: a text with a zone
 * becomes a UTC value, one without is taken as local time.
 */
#include "datetime.h"

#include <QDateTime>
#include <QTimeZone>

#include <chrono>

namespace {

constexpr std::int64_t kMicrosPerMilli = 1000;
constexpr std::int64_t kMicrosPerSecond = 1000000;

// Rounds down where C++ rounds toward zero: floorDiv(-1, 1000) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Reads exactly n ASCII digits at pos.
std::optional<int> digits(QStringView s, qsizetype pos, int n)
{
    // A text that ends too soon gives nothing, so callers can ask for digits without checking the
    // length first.
    if (pos + n > s.size())
        return std::nullopt;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = s[pos + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

} // namespace

DateTime DateTime::fromQDateTime(const QDateTime &dt)
{
    // A value with a fixed offset keeps its instant but is marked UTC, and the offset itself is
    // lost. One in a named time zone is marked local.
    return DateTime(dt.toMSecsSinceEpoch() * kMicrosPerMilli, dt.timeSpec() == Qt::UTC || dt.timeSpec() == Qt::OffsetFromUTC);
}

DateTime DateTime::nowUtc()
{
    using namespace std::chrono;
    return DateTime(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count(), true);
}

DateTime DateTime::nowLocal() { return nowUtc().toLocal(); }

std::int64_t DateTime::millisSinceEpoch() const { return floorDiv(microsSinceEpoch(), kMicrosPerMilli); }

// Lies in 0 to 999 before 1970 too: a count of -1 is millisecond -1 plus 999 microseconds.
int DateTime::microPart() const { return int(microsSinceEpoch() - millisSinceEpoch() * kMicrosPerMilli); }

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millisSinceEpoch(), isUtc() ? Qt::UTC : Qt::LocalTime);
}

namespace {

// Days since 1970-01-01 to the proleptic Gregorian civil date.
void civilFromDays(std::int64_t days, std::int64_t &year, int &month, int &day)
{
    // Moves day 0 to 1 March of year 0. Years then begin in March and a leap day falls at their
    // end, where it shifts no other month. An era is 400 years, or 146097 days.
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the 1 added. For day 0 of
    // 1970 the steps give era 4, year of era 369, day of year 306 and mp 10, so day 1, month 1 and
    // year 369 + 1600 + 1 = 1970.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Fills the field from its right end, padded with zeros, and returns the place after it. The value
// must not be negative and must fit the width, since higher digits are dropped.
char16_t *putDigits(char16_t *out, std::int64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    return out + width;
}

} // namespace

QString DateTime::format(bool isoSeparator, bool utcZone) const
{
    if (utcZone) {
        // Written digit by digit: stored times are formatted once per column
        // of every row written, and the general path below allocates for
        // each of its parts.
        const std::int64_t millis = millisSinceEpoch();
        const std::int64_t days = floorDiv(millis, 86400000);
        // Never negative, thanks to the rounding down: millisecond -1 is day -1 with 86399999
        // left, written as 1969-12-31T23:59:59.999Z.
        const std::int64_t msOfDay = millis - days * 86400000;
        std::int64_t year = 0;
        int month = 0;
        int day = 0;
        civilFromDays(days, year, month, day);
        // The year field has exactly four digits, so other years take the general path. The
        // longest text made here has 27 characters and fits the buffer.
        if (year >= 1 && year <= 9999) {
            const int us = microPart();
            char16_t buffer[32];
            char16_t *p = putDigits(buffer, year, 4);
            *p++ = u'-';
            p = putDigits(p, month, 2);
            *p++ = u'-';
            p = putDigits(p, day, 2);
            *p++ = isoSeparator ? u'T' : u' ';
            p = putDigits(p, msOfDay / 3600000, 2);
            *p++ = u':';
            p = putDigits(p, msOfDay / 60000 % 60, 2);
            *p++ = u':';
            p = putDigits(p, msOfDay / 1000 % 60, 2);
            *p++ = u'.';
            p = putDigits(p, msOfDay % 1000, 3);
            // The fraction has three digits, or six when there are microseconds: .123 or .123456.
            if (us != 0)
                p = putDigits(p, us, 3);
            *p++ = u'Z';
            return QString(reinterpret_cast<const QChar *>(buffer), p - buffer);
        }
    }
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(millisSinceEpoch(), utcZone ? Qt::UTC : Qt::LocalTime);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out = QStringLiteral("%1-%2-%3%4%5:%6:%7.%8")
                      .arg(d.year(), 4, 10, QLatin1Char('0'))
                      .arg(d.month(), 2, 10, QLatin1Char('0'))
                      .arg(d.day(), 2, 10, QLatin1Char('0'))
                      .arg(isoSeparator ? QLatin1Char('T') : QLatin1Char(' '))
                      .arg(t.hour(), 2, 10, QLatin1Char('0'))
                      .arg(t.minute(), 2, 10, QLatin1Char('0'))
                      .arg(t.second(), 2, 10, QLatin1Char('0'))
                      .arg(t.msec(), 3, 10, QLatin1Char('0'));
    if (const int us = microPart(); us != 0)
        out += QStringLiteral("%1").arg(us, 3, 10, QLatin1Char('0'));
    if (utcZone)
        out += QLatin1Char('Z');
    return out;
}

QString DateTime::toIsoUtc() const { return format(true, true); }

// A UTC time ends in "Z" and a local one has no zone, so parseIso() reads each back as the same
// kind.
QString DateTime::toDisplayString() const { return format(false, isUtc()); }

std::optional<DateTime::IsoFields> DateTime::readIsoFields(QStringView s)
{
    s = s.trimmed();
    qsizetype pos = 0;
    bool negativeYear = false;
    if (pos < s.size() && (s[pos] == QLatin1Char('+') || s[pos] == QLatin1Char('-'))) {
        negativeYear = s[pos] == QLatin1Char('-');
        ++pos;
    }
    // Four to six year digits.
    qsizetype yearEnd = pos;
    while (yearEnd < s.size() && s[yearEnd].isDigit() && yearEnd - pos < 6)
        ++yearEnd;
    if (yearEnd - pos < 4)
        return std::nullopt;
    int year = *digits(s, pos, int(yearEnd - pos));
    if (negativeYear)
        year = -year;
    pos = yearEnd;

    const bool dashed = pos < s.size() && s[pos] == QLatin1Char('-');
    if (dashed)
        ++pos;
    const auto month = digits(s, pos, 2);
    if (!month)
        return std::nullopt;
    pos += 2;
    if (dashed) {
        if (pos >= s.size() || s[pos] != QLatin1Char('-'))
            return std::nullopt;
        ++pos;
    }
    const auto day = digits(s, pos, 2);
    if (!day)
        return std::nullopt;
    pos += 2;
    // QDate knows the lengths of the months and refuses a date such as 30 February.
    const QDate date(year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0;
    std::int64_t fractionMicros = 0;
    bool hasZone = false;
    int offsetSeconds = 0;
    // The time may be left out, which leaves midnight without a zone. A zone is looked for only
    // after a time.
    if (pos < s.size() && (s[pos] == QLatin1Char('T') || s[pos] == QLatin1Char('t') || s[pos] == QLatin1Char(' '))) {
        ++pos;
        const auto h = digits(s, pos, 2);
        if (!h)
            return std::nullopt;
        hour = *h;
        pos += 2;
        const bool colon = pos < s.size() && s[pos] == QLatin1Char(':');
        if (colon)
            ++pos;
        // Minutes and seconds may be missing: "T12" is 12:00:00. After a colon, though, the
        // minutes must follow, so "T12:" is refused.
        if (auto m = digits(s, pos, 2)) {
            minute = *m;
            pos += 2;
            if (colon && pos < s.size() && s[pos] == QLatin1Char(':'))
                ++pos;
            if (auto sec = digits(s, pos, 2)) {
                second = *sec;
                pos += 2;
                if (pos < s.size() && (s[pos] == QLatin1Char('.') || s[pos] == QLatin1Char(','))) {
                    ++pos;
                    int n = 0;
                    std::int64_t scale = 100000;
                    while (pos < s.size() && s[pos].isDigit()) {
                        // The first digit is worth 100000 microseconds, so ".5" gives 500000.
                        // Digits past the sixth are passed over without rounding: ".1234567" gives
                        // 123456.
                        if (n < 6) {
                            fractionMicros += (s[pos].unicode() - '0') * scale;
                            scale /= 10;
                        }
                        ++n;
                        ++pos;
                    }
                    if (n == 0)
                        return std::nullopt;
                }
            }
        } else if (colon) {
            return std::nullopt;
        }
        // Hour 24 is accepted only as 24:00:00 exactly, the midnight that ends the day.
        if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second || fractionMicros)))
            return std::nullopt;
        if (pos < s.size() && (s[pos] == QLatin1Char('Z') || s[pos] == QLatin1Char('z'))) {
            hasZone = true;
            ++pos;
        } else if (pos < s.size() && (s[pos] == QLatin1Char('+') || s[pos] == QLatin1Char('-'))) {
            const int sign = s[pos] == QLatin1Char('-') ? -1 : 1;
            ++pos;
            const auto oh = digits(s, pos, 2);
            if (!oh)
                return std::nullopt;
            pos += 2;
            int om = 0;
            if (pos < s.size() && s[pos] == QLatin1Char(':'))
                ++pos;
            if (auto m = digits(s, pos, 2)) {
                om = *m;
                pos += 2;
            }
            hasZone = true;
            // The sign covers the minutes too: "-03:30" is -(10800 + 1800) = -12600 seconds.
            offsetSeconds = sign * (*oh * 3600 + om * 60);
        }
    }
    // Anything left over refuses the whole text.
    if (pos != s.size())
        return std::nullopt;
    return IsoFields{date, hour, minute, second, fractionMicros, hasZone, offsetSeconds};
}

std::optional<DateTime> DateTime::parseIso(QStringView s)
{
    const auto fields = readIsoFields(s);
    if (!fields)
        return std::nullopt;
    const auto &[date, hour, minute, second, fractionMicros, hasZone, offsetSeconds] = *fields;
    const std::int64_t dayMicros =
        (std::int64_t(hour) * 3600 + minute * 60 + second) * kMicrosPerSecond + fractionMicros;
    if (hasZone) {
        const std::int64_t epochDay = QDate(1970, 1, 1).daysTo(date);
        // The offset is taken away to reach UTC: 1970-01-01T02:00+02:00 is 7200 - 7200 = 0. Hour
        // 24 needs no special care here, as its 86400 seconds run into the next day.
        const std::int64_t us = epochDay * 86400 * kMicrosPerSecond + dayMicros - std::int64_t(offsetSeconds) * kMicrosPerSecond;
        return DateTime(us, true);
    }
    // Local wall-clock time: let Qt find the zone offset at that moment.
    const QDate localDate = hour == 24 ? date.addDays(1) : date;
    // QTime takes hours 0 to 23 only, so 24:00 is passed as 00:00 of the following day.
    const QDateTime local(localDate, QTime(hour % 24, minute, second), Qt::LocalTime);
    // Qt was given whole seconds; the fraction is added afterwards, so its microseconds are kept.
    const std::int64_t us = local.toMSecsSinceEpoch() * kMicrosPerMilli + fractionMicros;
    return DateTime(us, false);
}
