#pragma once
// Date and time values of the template fields: the effective pattern of a
// field, reading a value text (the field's pattern first, then ISO 8601 for
// dates or "H:mm" for times) and printing it in the pattern.

#include "templates/datepattern.h"
#include "templates/templatetypes.h"

#include <QString>

#include <optional>

namespace templates::datetime {

QString defaultPattern(TemplateDateTimeKind kind);

// The trimmed pattern when it compiles and prints the test moment
// (2 January 2000, 03:04), else the kind's default. Cached per thread.
QString dateTimePatternFor(TemplateDateTimeKind kind, const QString &pattern);

// The compiled form of a pattern that dateTimePatternFor accepted.
DatePattern compiledPattern(const QString &effectivePattern);

// "H:mm" or "HH:mm" with hour 0-23 and minute 0-59, on 1 January 2000.
std::optional<TemplateMoment> readTimeOfDay(QStringView text);

std::optional<TemplateMoment> parseDateTimeText(TemplateDateTimeKind kind, const QString &pattern, const QString &text);
QString formatDateTimeFieldValue(TemplateDateTimeKind kind, const QString &pattern, const QString &text);

} // namespace templates::datetime
