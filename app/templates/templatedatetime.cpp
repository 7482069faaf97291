/*
 * Reads and prints the date and time texts of template fields, with TemplateMoment as the form in
 * between. A raw pattern is first reduced to an effective one that compiles and prints, then its
 * compiled form is fetched, and with that the text is parsed or formatted. Both results are cached
 * per thread, so no locking is needed. Reading tries the compiled pattern, then one fallback
 * chosen by kind. Blank or unreadable text gives nullopt from parsing and an empty string from
 * formatting.
 */
#include "templates/templatedatetime.h"

#include "core/datetime.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <array>

namespace templates::datetime {

namespace {

// Patterns come from prompt bodies; the caches are cleared when they grow
// past this, so arbitrary bodies cannot grow them without bound.
constexpr qsizetype kMaxCachedPatterns = 256;
constexpr int kMaxHour = 23;
constexpr int kMaxMinute = 59;
constexpr int kHoursPerDay = 24;
constexpr int kMinutesPerHour = 60;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

const TemplateMoment &testMoment()
{
    static const TemplateMoment moment{ QDate(2000, 1, 2), 3, 4 };
    return moment;
}

// Effective patterns are kept per kind because a rejected pattern falls back to its kind's
// default. A compiled form depends on the text alone, so the kinds share one table.
struct PatternCaches {
    std::array<QHash<QString, QString>, 3> effective; // per kind: pattern -> effective pattern
    QHash<QString, DatePattern> compiled;
};

PatternCaches &caches()
{
    thread_local PatternCaches c;
    return c;
}

// The local zone, taken once: a conversion through the C library looks at
// the zone file again on every call.
const QTimeZone &localZone()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

// A text with a zone or an offset reads as the UTC clock of its instant,
// one without as the local wall clock it names. A local time that the
// clocks skip (the hour a daylight-saving change jumps over) moves forward
// by the gap, as the zone rules place it; otherwise the wall clock stands.
std::optional<TemplateMoment> momentFromIso(const QString &text)
{
    const auto iso = DateTime::readIsoFields(text);
    if (!iso)
        return std::nullopt;
    const std::int64_t secondOfDay =
        std::int64_t(iso->hour) * kSecondsPerHour + iso->minute * kSecondsPerMinute + iso->second;
    if (iso->hasZone) {
        const std::int64_t utc = secondOfDay - iso->offsetSeconds;
        // Division must round down, not towards zero, for instants before midnight. 00:30 at
        // offset +02:00 gives utc = 1800 - 7200 = -5400, so days = -1 and rest = 81000, which is
        // 22:30 on the day before.
        const std::int64_t days = utc >= 0 ? utc / kSecondsPerDay : -((kSecondsPerDay - 1 - utc) / kSecondsPerDay);
        const std::int64_t rest = utc - days * kSecondsPerDay;
        return TemplateMoment{iso->date.addDays(days), int(rest / kSecondsPerHour),
                              int(rest / kSecondsPerMinute % kMinutesPerHour)};
    }
    // Hour 24 means midnight at the end of the day: it becomes hour 0 of the next date, as QTime
    // takes no hour above 23.
    const QDate date = iso->hour == kHoursPerDay ? iso->date.addDays(1) : iso->date;
    const QTime time(iso->hour % kHoursPerDay, iso->minute, iso->second);
    const QTimeZone &zone = localZone();
    // A zone without transitions skips no local time, so the wall clock can be returned without
    // the round trip below.
    if (zone.isValid() && !zone.hasTransitions())
        return TemplateMoment{date, time.hour(), time.minute()};
    const QDateTime local = zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time, Qt::LocalTime);
    // Going through the epoch and back turns a skipped local time into one that exists; a time
    // outside a gap comes back unchanged.
    const QDateTime back = zone.isValid() ? QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch(), zone)
                                          : QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch(), Qt::LocalTime);
    if (!back.isValid())
        return std::nullopt;
    return TemplateMoment{back.date(), back.time().hour(), back.time().minute()};
}

} // namespace

QString defaultPattern(TemplateDateTimeKind kind)
{
    switch (kind) {
    case TemplateDateTimeKind::Time:
        return QStringLiteral("HH:mm");
    case TemplateDateTimeKind::Datetime:
        return QStringLiteral("yyyy-MM-dd HH:mm");
    case TemplateDateTimeKind::Date:
        break;
    }
    return QStringLiteral("yyyy-MM-dd");
}

QString dateTimePatternFor(TemplateDateTimeKind kind, const QString &pattern)
{
    // The kind's numeric value is the index, so a further kind needs a larger array.
    QHash<QString, QString> &effective = caches().effective.at(std::size_t(kind));
    if (const auto it = effective.constFind(pattern); it != effective.constEnd())
        return *it;
    const QString trimmed = pattern.trimmed();
    QString result = defaultPattern(kind);
    if (!trimmed.isEmpty()) {
        const auto compiled = DatePattern::compile(trimmed);
        // Compiling alone is not enough, because format can still return nothing; the trial print
        // keeps such patterns out.
        if (compiled && compiled->format(testMoment()))
            result = trimmed;
    }
    if (effective.size() >= kMaxCachedPatterns)
        effective.clear();
    // The key is the pattern as given, so a lookup needs no trimming; the same pattern with other
    // blanks around it gets its own entry.
    effective.insert(pattern, result);
    return result;
}

DatePattern compiledPattern(const QString &effectivePattern)
{
    PatternCaches &c = caches();
    if (const auto it = c.compiled.constFind(effectivePattern); it != c.compiled.constEnd())
        return *it;
    if (c.compiled.size() >= kMaxCachedPatterns)
        c.compiled.clear();
    auto compiled = DatePattern::compile(effectivePattern);
    Q_ASSERT_X(compiled, "compiledPattern", "given a pattern that dateTimePatternFor did not accept");
    // Where the assertion is compiled out, the date default stands in and is cached under the
    // pattern asked for.
    if (!compiled)
        compiled = DatePattern::compile(defaultPattern(TemplateDateTimeKind::Date));
    c.compiled.insert(effectivePattern, *compiled);
    return *compiled;
}

std::optional<TemplateMoment> readTimeOfDay(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    // One or two hour digits and exactly two minute digits: "9:05" has its colon at 1 and size 4,
    // while "9:5" and "12:30:00" fail the size test. A missing colon gives -1 and fails too.
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    int values[2] = { 0, 0 };
    const QStringView parts[2] = { text.left(colon), text.mid(colon + 1) };
    for (int p = 0; p < 2; ++p) {
        for (QChar c : parts[p]) {
            // Only ASCII digits pass, which also rejects signs, blanks and a second colon.
            if (c.unicode() < '0' || c.unicode() > '9')
                return std::nullopt;
            values[p] = values[p] * 10 + (c.unicode() - '0');
        }
    }
    if (values[0] > kMaxHour || values[1] > kMaxMinute)
        return std::nullopt;
    return TemplateMoment{ QDate(2000, 1, 1), values[0], values[1] };
}

namespace {

std::optional<TemplateMoment> parseWith(const DatePattern &compiled, TemplateDateTimeKind kind, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The field's own pattern goes first, so a text that both readings accept is taken the way the
    // field prints it.
    if (auto moment = compiled.parse(trimmed))
        return moment;
    if (kind == TemplateDateTimeKind::Time)
        return readTimeOfDay(trimmed);
    return momentFromIso(trimmed);
}

} // namespace

std::optional<TemplateMoment> parseDateTimeText(TemplateDateTimeKind kind, const QString &pattern, const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return parseWith(compiledPattern(dateTimePatternFor(kind, pattern)), kind, text);
}

QString formatDateTimeFieldValue(TemplateDateTimeKind kind, const QString &pattern, const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    // Held by value and used for both reading and printing, so the lookup is done once and
    // clearing the cache cannot affect it.
    const DatePattern compiled = compiledPattern(dateTimePatternFor(kind, pattern));
    const auto moment = parseWith(compiled, kind, text);
    if (!moment)
        return {};
    return compiled.format(*moment).value_or(QString());
}

} // namespace templates::datetime
