#pragma once
// The one converter between date-times and the text the tables store:
// UTC ISO-8601 with milliseconds, and microseconds when they are not zero.

#include "core/datetime.h"

#include <optional>

namespace db {

QString dateTimeToStoredText(const DateTime &value);
std::optional<QString> dateTimeToStoredTextOrNull(const std::optional<DateTime> &value);
// Any ISO-8601 form; nothing when the text does not parse.
std::optional<DateTime> dateTimeFromText(const QString &text);
// Rewrites any ISO-8601 text into the stored form; other text stays as it is.
QString normalizeStoredTime(const QString &text);

} // namespace db
