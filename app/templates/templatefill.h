#pragma once
// Filling a template: the check that every required field has a value, and
// the rendering of the segments with each field replaced by its value text.
// An empty optional field alone on its line takes its line break with it.

#include "templates/fieldvalues.h"
#include "templates/templatesegment.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace templates::fill {

// The required fields without a value, in field order.
TemplateFields missingRequiredFields(const TemplateFields &fields, FormattedValueCache &cache);

// The value text a field puts into the prompt; none or empty for nothing.
std::optional<QString> fieldValueText(const TemplateField &field, FormattedValueCache &cache);

// The filled body. Does not check required fields.
QString renderSegments(const TemplateSegments &segments, FormattedValueCache &cache);

struct FillResult {
    std::optional<QString> text; // none when fields are missing
    TemplateFields missing;
};
FillResult fillTemplate(const TemplateSegments &segments, FormattedValueCache &cache);

QString joinListItems(const QStringList &items, const QString &emptyText, const QString &prefix, const QString &suffix,
    const QString &lastSeparator, const QString &pairSeparator, const QString &separator);
QString trimLeadingLineBreak(const QString &text);
QString trimTrailingLineBreak(const QString &text);

} // namespace templates::fill
