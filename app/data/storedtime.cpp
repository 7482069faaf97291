/*
 * Turns date-times into stored text by way of UTC, so that one instant gets the same spelling
 * whatever offset it was written with.
 */
#include "storedtime.h"

namespace db {

QString dateTimeToStoredText(const DateTime &value) { return value.toUtc().toIsoUtc(); }

std::optional<QString> dateTimeToStoredTextOrNull(const std::optional<DateTime> &value)
{
    if (!value)
        return std::nullopt;
    return dateTimeToStoredText(*value);
}

std::optional<DateTime> dateTimeFromText(const QString &text) { return DateTime::parseIso(text); }

QString normalizeStoredTime(const QString &text)
{
    const auto parsed = DateTime::parseIso(text);
    return parsed ? dateTimeToStoredText(*parsed) : text;
}

} // namespace db
