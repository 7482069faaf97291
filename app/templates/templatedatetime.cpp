#include "templates/templatedatetime.h"

#include "core/datetime.h"

#include <QDateTime>
#include <QHash>

#include <array>

namespace templates::datetime {

namespace {

// Patterns come from prompt bodies; the caches are cleared when they grow
// past this, so arbitrary bodies cannot grow them without bound.
constexpr qsizetype kMaxCachedPatterns = 256;
constexpr int kMaxHour = 23;
constexpr int kMaxMinute = 59;

const TemplateMoment &testMoment()
{
    static const TemplateMoment moment{ QDate(2000, 1, 2), 3, 4 };
    return moment;
}

struct PatternCaches {
    std::array<QHash<QString, QString>, 3> effective; // per kind: pattern -> effective pattern
    QHash<QString, DatePattern> compiled;
};

PatternCaches &caches()
{
    thread_local PatternCaches c;
    return c;
}

std::optional<TemplateMoment> momentFromIso(const QString &text)
{
    const auto iso = DateTime::parseIso(text);
    if (!iso)
        return std::nullopt;
    const QDateTime dt = iso->toQDateTime();
    if (!dt.isValid())
        return std::nullopt;
    return TemplateMoment{ dt.date(), dt.time().hour(), dt.time().minute() };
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
    QHash<QString, QString> &effective = caches().effective.at(std::size_t(kind));
    if (const auto it = effective.constFind(pattern); it != effective.constEnd())
        return *it;
    const QString trimmed = pattern.trimmed();
    QString result = defaultPattern(kind);
    if (!trimmed.isEmpty()) {
        const auto compiled = DatePattern::compile(trimmed);
        if (compiled && compiled->format(testMoment()))
            result = trimmed;
    }
    if (effective.size() >= kMaxCachedPatterns)
        effective.clear();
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
    if (!compiled)
        compiled = DatePattern::compile(defaultPattern(TemplateDateTimeKind::Date));
    c.compiled.insert(effectivePattern, *compiled);
    return *compiled;
}

std::optional<TemplateMoment> readTimeOfDay(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    int values[2] = { 0, 0 };
    const QStringView parts[2] = { text.left(colon), text.mid(colon + 1) };
    for (int p = 0; p < 2; ++p) {
        for (QChar c : parts[p]) {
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
    const DatePattern compiled = compiledPattern(dateTimePatternFor(kind, pattern));
    const auto moment = parseWith(compiled, kind, text);
    if (!moment)
        return {};
    return compiled.format(*moment).value_or(QString());
}

} // namespace templates::datetime
